/*
 * Orders what goes out to one page: the front message is the one being written, and a caller told
 * write_front must start on it. When pictures pile up, the waiting ones are dropped and a whole
 * picture is asked for; until it comes, parts are held aside, and then the newer ones follow it.
 */
#include "live/page_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace live {
namespace {

bool is_picture(const PageQueue::Message& message) { return message.picture; }
bool is_text(const PageQueue::Message& message) { return !message.picture; }

}  // namespace

PageQueue::Next PageQueue::greet(std::shared_ptr<const std::string> hello) {
  greeted_ = true;
  const Next next = queue({std::move(hello), false, 0});
  wait_for_whole();
  return next;
}

PageQueue::Next PageQueue::text(std::shared_ptr<const std::string> text) {
  if (!greeted_) return Next::carry_on;
  if (std::count_if(queue_.begin(), queue_.end(), is_text) >= most_queued_texts) return Next::close;
  return queue({std::move(text), false, 0});
}

PageQueue::Next PageQueue::part(std::shared_ptr<const std::string> part, std::uint64_t sequence) {
  if (!greeted_) return Next::carry_on;
  if (asked_) {
    held_.push_back({std::move(part), true, sequence});
    if (held_.size() > most_held) wait_for_whole();
    return Next::carry_on;
  }
  if (std::count_if(waiting(), queue_.end(), is_picture) >= most_pictures_behind) {
    drop_waiting_pictures();
    wait_for_whole();
    return Next::carry_on;
  }
  return queue({std::move(part), true, sequence});
}

PageQueue::Next PageQueue::whole(std::shared_ptr<const std::string> whole, std::uint64_t sequence, std::uint64_t covers,
                                 bool for_all) {
  if (!greeted_) return Next::carry_on;
  // A whole picture for all replaces the pictures still waiting. Any other counts only if one was
  // asked for and it covers that request: with asked_ at 7, one that covers 6 is passed over.
  if (for_all) {
    drop_waiting_pictures();
  } else if (!asked_ || covers < asked_) {
    return Next::carry_on;
  }
  asked_ = 0;
  const Next next = queue({std::move(whole), true, sequence});
  // After a whole picture of sequence 12, held parts 11 and 12 are dropped and 13 is queued behind
  // it.
  for (Message& part : std::exchange(held_, {})) {
    if (part.sequence > sequence) queue(std::move(part));
  }
  return next;
}

std::size_t PageQueue::pictures() const {
  return std::size_t(std::count_if(queue_.begin(), queue_.end(), is_picture)) + held_.size();
}

bool PageQueue::written() {
  queue_.pop_front();
  return !queue_.empty();
}

void PageQueue::wait_for_whole() {
  held_.clear();
  asked_ = ask_whole_picture_();
}

PageQueue::Next PageQueue::queue(Message message) {
  queue_.push_back(std::move(message));
  return queue_.size() == 1 ? Next::write_front : Next::carry_on;
}

std::deque<PageQueue::Message>::iterator PageQueue::waiting() {
  // The front is being written and must stay where it is; on an empty queue std::next would be
  // undefined.
  return queue_.empty() ? queue_.end() : std::next(queue_.begin());
}

void PageQueue::drop_waiting_pictures() {
  queue_.erase(std::remove_if(waiting(), queue_.end(), is_picture), queue_.end());
}

}  // namespace live
