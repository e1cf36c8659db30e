/*
 * Checks the store that remembers what a share check found, keyed by share key and extraction code
 * together, and keeps each answer only for a time set by its state. Note records an answer with
 * the wall time it was found, and Find asks for it at a later wall time. Save writes what still
 * holds to a file in the given folder, which a new Remembered on that folder reads back. An empty
 * folder path keeps everything in memory only. A damaged file is ignored whole and replaced at the
 * next save.
 */
#include "check/remembered.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace fernwick::check {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using WallTime = Remembered::WallTime;

// A fixed wall time; the saved file writes it back as this same count of seconds.
const WallTime kThen = WallTime(seconds(1'700'000'000));

TEST(RememberedTest, EachStateHoldsForItsTime) {
  struct Case {
    State state;
    seconds kept;
  };
  const Case cases[] = {
      {State::Valid, hours(24)},    {State::Dead, hours(6)},       {State::NeedsCode, hours(12)},
      {State::WrongCode, hours(6)}, {State::Unknown, minutes(30)}, {State::Limited, minutes(30)},
  };
  for (const Case& c : cases) {
    // An empty path: the store reads and writes no file and lives in memory only.
    Remembered remembered({});
    remembered.Note("baidu:1abc", "ab12", c.state, kThen);
    EXPECT_EQ(remembered.Find("baidu:1abc", "ab12", kThen), c.state);
    // An answer still holds one second before its lifetime ends and is gone at exactly that
    // lifetime: a valid state noted at kThen is found at kThen + 24 h − 1 s but not at kThen + 24
    // h.
    EXPECT_EQ(remembered.Find("baidu:1abc", "ab12", kThen + c.kept - seconds(1)), c.state);
    EXPECT_EQ(remembered.Find("baidu:1abc", "ab12", kThen + c.kept), std::nullopt)
        << StateText(c.state);
    EXPECT_EQ(remembered.Find("baidu:1abc", "ab12", kThen - seconds(1)), std::nullopt)
        << "an answer from the future";
  }
  Remembered remembered({});
  // These states are never remembered, so Find gives nothing even at the instant they were noted.
  for (const State state : {State::Unsupported, State::Closed, State::Checking, State::Unchecked}) {
    remembered.Note("xunlei:VNabc", "", state, kThen);
    EXPECT_EQ(remembered.Find("xunlei:VNabc", "", kThen), std::nullopt) << StateText(state);
  }
}

TEST(RememberedTest, KeyAndCodeTogether) {
  Remembered remembered({});
  remembered.Note("quark:a1b2", "ab12", State::Valid, kThen);
  remembered.Note("quark:a1b2", "", State::NeedsCode, kThen);
  EXPECT_EQ(remembered.Find("quark:a1b2", "ab12", kThen), State::Valid);
  EXPECT_EQ(remembered.Find("quark:a1b2", "", kThen), State::NeedsCode);
  // A different code finds nothing, and so does a key and code that join to the same characters,
  // so the two are not matched as one string.
  EXPECT_EQ(remembered.Find("quark:a1b2", "xy34", kThen), std::nullopt);
  EXPECT_EQ(remembered.Find("quark:a1b", "2ab12", kThen), std::nullopt);
  // Noting the same key and code again replaces the earlier state.
  remembered.Note("quark:a1b2", "ab12", State::Dead, kThen + hours(1));  // the newer answer
  EXPECT_EQ(remembered.Find("quark:a1b2", "ab12", kThen + hours(1)), State::Dead);
}

TEST(RememberedTest, TheFileOutlivesTheProcess) {
  testing::TempDir dir;
  const std::filesystem::path folder = dir.Path() / "cache" / "fernwick";  // made when written
  {
    Remembered remembered(folder);
    // Nothing has been noted yet, so nothing is unsaved.
    EXPECT_FALSE(remembered.Unsaved());
    remembered.Note("baidu:1abc", "ab12", State::Valid, kThen);
    remembered.Note("uc:abcdef12", "", State::Dead, kThen);
    // Unknown holds 30 minutes, so an answer noted an hour before kThen has lapsed when Save runs
    // at kThen.
    remembered.Note("lanzou:iOld", "", State::Unknown, kThen - hours(1));  // no longer holds
    EXPECT_TRUE(remembered.Unsaved());
    ASSERT_TRUE(remembered.Save(kThen));
    EXPECT_FALSE(remembered.Unsaved());
  }
  // A fresh store on the same folder reads the saved file; both answers are still within their
  // lifetimes an hour later.
  Remembered again(folder);
  EXPECT_EQ(again.Find("baidu:1abc", "ab12", kThen + hours(1)), State::Valid);
  EXPECT_EQ(again.Find("uc:abcdef12", "", kThen + hours(1)), State::Dead);
  // Asked at its own noting time it would be found had it been kept, so this shows Save left it
  // out of the file.
  EXPECT_EQ(again.Find("lanzou:iOld", "", kThen - hours(1)), std::nullopt);
  int files = 0;
  // The folder holds the remembered file and nothing else.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename(), Remembered::kFileName);  // no temporary left behind
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// The new file is renamed over the old one: a reader that opened the old
// one still reads it whole, and never half of either.
TEST(RememberedTest, TheFileIsReplacedNotRewritten) {
  testing::TempDir dir;
  Remembered remembered(dir.Path());
  remembered.Note("baidu:1abc", "", State::Valid, kThen);
  ASSERT_TRUE(remembered.Save(kThen));
  const std::filesystem::path file = remembered.File();
  const std::filesystem::path old = dir.Path() / "old";
  // A second name for the same file: had Save written into the old file in place, this name would
  // show the new contents too.
  std::filesystem::create_hard_link(file, old);
  const std::string before = dir.Read("old");
  remembered.Note("quark:a1b2", "", State::Dead, kThen);
  ASSERT_TRUE(remembered.Save(kThen));
  // The hard link still reads the first save, so the second save went to a new file.
  EXPECT_EQ(dir.Read("old"), before);
  EXPECT_NE(dir.Read(std::string(Remembered::kFileName)), before);
  // A new store reads the replacement.
  EXPECT_EQ(Remembered(dir.Path()).Find("quark:a1b2", "", kThen), State::Dead);
}

TEST(RememberedTest, ADamagedFileIsIgnoredAndReplaced) {
  // The first line a valid file must start with; after it, each line holds the noted time in
  // seconds, the state's text, the key and the code, separated by tabs.
  const std::string header = "fernwick remembered checks 1\n";
  const std::string good = "1700000000\tvalid\tbaidu:1abc\tab12\n";
  // Each is damaged in one way: empty, a wrong first line, too few fields, a time that is not a
  // number, an unknown state, an empty key, an extra field, or binary bytes.
  const std::string damaged[] = {
      "",
      "garbage\n" + good,
      header + good + "1700000000\tvalid\n",
      header + good + "17000x0000\tvalid\tuc:abc\t\n",
      header + good + "1700000000\tsplendid\tuc:abc\t\n",
      header + good + "1700000000\tvalid\t\tab12\n",
      header + good + "1700000000\tvalid\tuc:abc\tab12\textra\n",
      std::string("\0\xff\xfe\x01", 4),
  };
  for (const std::string& bytes : damaged) {
    testing::TempDir dir;
    dir.Write(Remembered::kFileName, bytes);
    Remembered remembered(dir.Path());
    // Even the good line is not found: one bad line discards the whole file.
    EXPECT_EQ(remembered.Find("baidu:1abc", "ab12", kThen), std::nullopt) << bytes;
    remembered.Note("quark:a1b2", "", State::Valid, kThen);
    ASSERT_TRUE(remembered.Save(kThen));
    // The rewrite holds the header and only the answer noted since.
    EXPECT_EQ(dir.Read(std::string(Remembered::kFileName)),
              header + "1700000000\tvalid\tquark:a1b2\t\n");
  }
  testing::TempDir dir;
  // A share without a code: the last field may be empty, and the hyphenated state text reads as
  // NeedsCode.
  dir.Write(Remembered::kFileName, header + good + "1700000000\tneeds-code\tuc:abc\t\n");
  Remembered remembered(dir.Path());
  EXPECT_EQ(remembered.Find("baidu:1abc", "ab12", kThen), State::Valid);
  EXPECT_EQ(remembered.Find("uc:abc", "", kThen), State::NeedsCode);
}

TEST(RememberedTest, AFolderThatCannotBeWrittenKeepsMemory) {
  testing::TempDir dir;
  dir.Write("blocker", "a file where the folder would be");
  // A file stands where the folder would be made, so the folder cannot be created.
  Remembered remembered(dir.Path() / "blocker");
  remembered.Note("baidu:1abc", "", State::Valid, kThen);
  EXPECT_FALSE(remembered.Save(kThen));
  // A failed save keeps the answers in memory and marked unsaved.
  EXPECT_TRUE(remembered.Unsaved());
  EXPECT_EQ(remembered.Find("baidu:1abc", "", kThen), State::Valid);
  Remembered memoryOnly({});
  memoryOnly.Note("baidu:1abc", "", State::Valid, kThen);
  // A memory-only store has nowhere to save to and reports failure.
  EXPECT_FALSE(memoryOnly.Save(kThen));
}

}  // namespace
}  // namespace fernwick::check
