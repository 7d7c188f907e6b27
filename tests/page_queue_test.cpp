// What a page of the live bench is sent, its queue driven as its socket
// drives it: the greeting, whole pictures and parts, texts, and writes that
// stall while the page reads nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "live/page_queue.h"

namespace {

using live::PageQueue;

// A page as its socket drives the queue: each write is done as soon as it
// starts, unless the page's writes stall, when they wait until it reads again.
// Pages' asking is counted from 1, as for the only page of a bench.
class Page {
 public:
  Page() : queue_([this] { return ++asks; }) {}

  void greet() { follow(queue_.greet(bytes("hello"))); }
  void text() { follow(queue_.text(bytes("text"))); }
  void part(std::uint64_t sequence) { follow(queue_.part(bytes("part " + std::to_string(sequence)), sequence)); }
  void whole(std::uint64_t sequence, std::uint64_t covers, bool for_all = false) {
    follow(queue_.whole(bytes("whole " + std::to_string(sequence)), sequence, covers, for_all));
  }
  void stall() { stalled_ = true; }
  void resume() {
    stalled_ = false;
    write();
  }
  std::size_t pictures() const { return queue_.pictures(); }

  std::vector<PageQueue::Message> sent;
  std::uint64_t asks = 0;
  bool closed = false;

 private:
  static std::shared_ptr<const std::string> bytes(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
  }
  void follow(PageQueue::Next next) {
    closed = closed || next == PageQueue::Next::close;
    writing_ = writing_ || next == PageQueue::Next::write_front;
    write();
  }
  void write() {
    while (writing_ && !stalled_) {
      sent.push_back(queue_.front());
      writing_ = queue_.written();
    }
  }

  PageQueue queue_;
  bool stalled_ = false;
  bool writing_ = false;
};

// What was sent, runs shortened: "hello, whole 2, parts 3-40, text x5".
std::string summary(const std::vector<PageQueue::Message>& sent) {
  std::string text;
  for (std::size_t run = 0; run < sent.size();) {
    std::size_t end = run + 1;
    if (sent[run].picture) {
      while (end < sent.size() && sent[end].picture && sent[end].sequence == sent[end - 1].sequence + 1 &&
             sent[end].bytes->starts_with("part") && sent[run].bytes->starts_with("part")) {
        ++end;
      }
    } else {
      while (end < sent.size() && *sent[end].bytes == *sent[run].bytes) ++end;
    }
    text += text.empty() ? "" : ", ";
    if (end - run == 1) {
      text += *sent[run].bytes;
    } else if (sent[run].picture) {
      text += "parts " + std::to_string(sent[run].sequence) + "-" + std::to_string(sent[end - 1].sequence);
    } else {
      text += *sent[run].bytes + " x" + std::to_string(end - run);
    }
    run = end;
  }
  return text;
}

// One thing that happens to a page.
struct Step {
  enum Kind { greeting, texts, parts, whole, new_panel, stall, resume } kind;
  std::uint64_t first = 0;  // parts: the first sequence; whole: its sequence; texts: how many
  std::uint64_t last = 0;   // parts: the last sequence; whole: the asking it covers
};
const Step greet{Step::greeting}, stall{Step::stall}, resume{Step::resume};
Step texts(std::uint64_t count) { return {Step::texts, count}; }
Step parts(std::uint64_t first, std::uint64_t last) { return {Step::parts, first, last}; }
Step whole(std::uint64_t sequence, std::uint64_t covers) { return {Step::whole, sequence, covers}; }
// The whole picture of a panel built again, sent to every page.
Step new_panel(std::uint64_t sequence) { return {Step::new_panel, sequence}; }

void take(Page& page, const Step& step) {
  switch (step.kind) {
    case Step::greeting: return page.greet();
    case Step::texts:
      for (std::uint64_t i = 0; i < step.first; ++i) page.text();
      return;
    case Step::parts:
      for (std::uint64_t sequence = step.first; sequence <= step.last; ++sequence) page.part(sequence);
      return;
    case Step::whole: return page.whole(step.first, step.last);
    case Step::new_panel: return page.whole(step.first, 0, true);
    case Step::stall: return page.stall();
    case Step::resume: return page.resume();
  }
}

TEST(PageQueue, EachScenarioSendsThePageWhatItMustInOrder) {
  constexpr std::uint64_t texts_allowed = PageQueue::most_queued_texts - 1;  // the greeting is one
  const struct {
    const char* scenario;
    std::vector<Step> steps;
    std::string sent;
    std::uint64_t asks;
    bool closed = false;
  } scenarios[] = {
      {"nothing is sent before the greeting, and the whole picture is asked for after it",
       {texts(1), parts(1, 1), whole(1, 1), new_panel(2), greet, whole(2, 1), parts(3, 3)},
       "hello, whole 2, part 3",
       1},
      {"a page that keeps up is sent every part in order, the texts in their places",
       {greet, whole(0, 1), parts(1, 3), texts(2), parts(4, 60)},
       "hello, whole 0, parts 1-3, text x2, parts 4-60",
       1},
      {"parts that come while the page waits for its whole picture follow it only if newer",
       {greet, parts(1, 3), whole(2, 1), parts(4, 4)},
       "hello, whole 2, parts 3-4",
       1},
      {"a page whose writes stall has its waiting pictures replaced by the newest whole one; its texts stay",
       {stall, greet, whole(0, 1), parts(1, 5), texts(1), parts(6, 12), whole(12, 2), parts(13, 13), resume},
       "hello, text, whole 12, part 13",
       2},
      {"the picture being written when the writes stall is finished, not dropped with those behind it",
       {greet, whole(0, 1), stall, parts(1, 12), whole(12, 2), parts(13, 13), resume},
       "hello, whole 0, part 1, whole 12, part 13",
       2},
      {"a whole picture that covers less than the page asked for is ignored",
       {stall, greet, whole(0, 1), parts(1, 10), whole(9, 1), parts(11, 11), whole(10, 2), resume},
       "hello, whole 10, part 11",
       2},
      {"a whole picture the page did not ask for is ignored",
       {greet, whole(0, 1), whole(1, 1), parts(2, 2)},
       "hello, whole 0, part 2",
       1},
      {"a page that waits past its held parts asks for a newer whole picture",
       {greet, parts(1, 41), whole(20, 1), parts(42, 43), whole(42, 2)},
       "hello, whole 42, part 43",
       2},
      {"a new panel's whole picture takes the place of the waiting pictures, the texts staying",
       {stall, greet, whole(0, 1), parts(1, 2), texts(1), parts(3, 3), new_panel(4), parts(5, 5), resume},
       "hello, text, whole 4, part 5",
       1},
      {"a new panel's whole picture ends the waiting, and the parts held that are newer follow it",
       {greet, parts(1, 2), new_panel(1), whole(1, 1), parts(3, 3)},
       "hello, whole 1, parts 2-3",
       1},
      {"a page that reads nothing is kept while its texts are within the limit",
       {stall, greet, texts(texts_allowed)},
       "",
       1},
      {"a page that reads nothing is closed past the limit of texts",
       {stall, greet, texts(texts_allowed + 1)},
       "",
       1,
       true},
      {"a page that reads is never closed for its texts",
       {greet, texts(3 * PageQueue::most_queued_texts)},
       "hello, text x3072",
       1},
  };
  for (const auto& scenario : scenarios) {
    SCOPED_TRACE(scenario.scenario);
    Page page;
    for (const Step& step : scenario.steps) take(page, step);
    EXPECT_EQ(summary(page.sent), scenario.sent);
    EXPECT_EQ(page.asks, scenario.asks);
    EXPECT_EQ(page.closed, scenario.closed);
  }
}

// The bench's frames go on while a page reads nothing; its whole pictures are
// taken the frame after a page asks and come `delay` frames after that. When
// the page reads again it is sent the newest pictures, not what it missed.
TEST(PageQueue, APageThatReadsNothingHoldsAFewPicturesHoweverManyFramesPassAndIsThenSentTheNewest) {
  constexpr std::uint64_t frames = 10000, later_frames = 20;
  for (const std::uint64_t delay : {1, 3, 9}) {
    SCOPED_TRACE("whole pictures come " + std::to_string(delay) + " frames after they are taken");
    Page page;
    page.stall();
    page.greet();
    std::uint64_t covered = 0;
    struct Taken {
      std::uint64_t sequence, covers, ready;
    };
    std::optional<Taken> encoding;
    std::size_t most_pictures = 0;
    const auto frame = [&](std::uint64_t sequence) {
      page.part(sequence);
      if (encoding && encoding->ready == sequence) {
        page.whole(encoding->sequence, encoding->covers);
        encoding.reset();
      }
      if (!encoding && page.asks > covered) {
        covered = page.asks;
        encoding = Taken{sequence, covered, sequence + delay};
      }
      most_pictures = std::max(most_pictures, page.pictures());
    };
    for (std::uint64_t sequence = 1; sequence <= frames; ++sequence) frame(sequence);
    // The one being written, and those it may fall behind by.
    EXPECT_LE(most_pictures, std::size_t(PageQueue::most_pictures_behind) + 1);
    EXPECT_TRUE(page.sent.empty());
    page.resume();
    for (std::uint64_t sequence = frames + 1; sequence <= frames + later_frames; ++sequence) frame(sequence);

    EXPECT_FALSE(page.closed);
    ASSERT_GE(page.sent.size(), 3u);
    EXPECT_EQ(*page.sent[0].bytes, "hello");
    const PageQueue::Message& first = page.sent[1];
    EXPECT_TRUE(first.bytes->starts_with("whole")) << summary(page.sent);
    EXPECT_GE(first.sequence, frames - PageQueue::most_pictures_behind - delay) << summary(page.sent);
    const bool in_order =
        std::is_sorted(page.sent.begin() + 1, page.sent.end(),
                       [](const PageQueue::Message& a, const PageQueue::Message& b) { return a.sequence < b.sequence; });
    EXPECT_TRUE(in_order) << summary(page.sent);
    EXPECT_EQ(page.sent.back().sequence, frames + later_frames) << summary(page.sent);
    EXPECT_LE(page.sent.size(), 2 + PageQueue::most_pictures_behind + later_frames) << summary(page.sent);
  }
}

}  // namespace
