// What one page of the live bench is sent, and in what order, apart from its
// socket: the greeting first, then a whole picture and the parts after it,
// with the text messages in their places. A page that cannot keep up is sent
// the newest picture in place of a queue of old ones: it is never dropped for
// being slow, and what it holds of the bench's memory stays bounded. Only a
// page that reads nothing at all, its texts piling up, is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace live {

class PageQueue {
 public:
  // Pictures a page may fall behind by (half a second's) before the newest
  // whole picture replaces them: a page that cannot keep up sees fewer frames,
  // never old ones. Fewer would send a whole picture, three times the bytes
  // of a moving frame's parts, to every page the network thread is late for.
  static constexpr std::ptrdiff_t most_pictures_behind = 10;
  // Parts held for a page while it waits for a whole picture; past these it
  // waits for a newer one.
  static constexpr std::size_t most_held = 40;
  // Text messages (events, log entries) a page may fall behind by before it is
  // dropped: only a page that reads nothing comes to this many. It reconnects
  // and starts again from a whole picture.
  static constexpr std::ptrdiff_t most_queued_texts = 1024;

  struct Message {
    std::shared_ptr<const std::string> bytes;  // the buffer every page is sent
    bool picture;
    std::uint64_t sequence;  // of a picture
  };

  // What the socket does once a message has been given to the queue.
  enum class Next { carry_on, write_front, close };

  // `ask_whole_picture` asks for the next whole picture and returns the
  // number of that asking, which a whole picture must cover to be taken.
  explicit PageQueue(std::function<std::uint64_t()> ask_whole_picture)
      : ask_whole_picture_(std::move(ask_whole_picture)) {}

  // Nothing is sent before the greeting; the whole picture is asked for after it.
  Next greet(std::shared_ptr<const std::string> hello);
  Next text(std::shared_ptr<const std::string> text);
  // Until the page has a whole picture, parts would land on nothing: they
  // are held until it comes. A page whose pictures pile up is sent the
  // newest whole picture in their place.
  Next part(std::shared_ptr<const std::string> part, std::uint64_t sequence);
  // A whole picture that covers what this page asked for, or, `for_all`,
  // that of a panel built again, from which every page starts. The parts
  // held meanwhile that are newer follow it.
  Next whole(std::shared_ptr<const std::string> whole, std::uint64_t sequence, std::uint64_t covers, bool for_all);

  // The message being written, from write_front until written().
  const Message& front() const { return queue_.front(); }
  // The front has been written; true when the next is to be written.
  bool written();

  // The pictures queued and held: the most of the bench's memory the page keeps.
  std::size_t pictures() const;

 private:
  void wait_for_whole();
  // Queues the message; the first of an empty queue is to be written.
  Next queue(Message message);
  // The first of the messages queued behind the one being written. (Plain
  // iterators: clang 14 cannot take a subrange of deque iterators as a range.)
  std::deque<Message>::iterator waiting();
  void drop_waiting_pictures();

  std::function<std::uint64_t()> ask_whole_picture_;
  // The front is being written.
  std::deque<Message> queue_;
  bool greeted_ = false;
  std::uint64_t asked_ = 0;    // while waiting for a whole picture, the asking it must cover
  std::vector<Message> held_;  // parts come while waiting
};

}  // namespace live
