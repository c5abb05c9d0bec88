/*
 * Checks the word search and the choice of command by tables: a loop runs each row, with EXPECT so
 * that one failing row does not hide the later ones.
 */
#include <gtest/gtest.h>

#include "ostrevin/ostrevin.h"

namespace {

struct FindCase {
  const char* name;
  const char* text;
  const char* word;
  // Offset from zero of the first match, or nullopt when there is none.
  std::optional<std::size_t> at;
};

// The largest size_t, which no offset in these texts reaches, so a miss never compares equal to a
// hit, not even one at 0.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

TEST(OstrevinStrFind, FindsTheFirstOccurrence) {
  const FindCase cases[] = {
      {"at the start", "in", "in", 0},
      {"inside a word", "begin", "in", 3},
      {"first of two", "inin", "in", 0},
      // "iin": the comparison that fails at the second i restarts one after the first.
      {"restart after a partial match", "iin", "in", 1},
      {"partial match at the end", "ooou", "out", std::nullopt},
      {"overlapping partial match", "ooout", "out", 2},
      {"word longer than text", "ou", "out", std::nullopt},
      {"empty text", "", "in", std::nullopt},
      {"split by a space", "i n", "in", std::nullopt},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(Ostrevin_StrFind(c.text, c.word).value_or(kNone), c.at.value_or(kNone)) << c.name;
  }
}

struct ChooseCase {
  const char* line;
  Ostrevin_Command want;
};

// Rank decides, not place in the line: "leave in" gives In though leave stands first, and
// "without" gives Out from its last three letters.
TEST(OstrevinChoose, LowerCasesThenOutBeforeInBeforeLeave) {
  const ChooseCase cases[] = {
      {"in", Ostrevin_Command::In},
      {"IN", Ostrevin_Command::In},
      {"iN", Ostrevin_Command::In},
      {"OUT", Ostrevin_Command::Out},
      {"oUt", Ostrevin_Command::Out},
      {"LEAVE", Ostrevin_Command::Leave},
      {"in out", Ostrevin_Command::Out},
      {"OUT IN", Ostrevin_Command::Out},
      {"leave in", Ostrevin_Command::In},
      {"leave out", Ostrevin_Command::Out},
      {"begin", Ostrevin_Command::In},
      {"Window", Ostrevin_Command::In},
      {"without", Ostrevin_Command::Out},
      {"", Ostrevin_Command::None},
      {"i n", Ostrevin_Command::None},
      {"o-u-t", Ostrevin_Command::None},
      {"leaves", Ostrevin_Command::Leave},
      {"xyz", Ostrevin_Command::None},
  };
  for (const ChooseCase& c : cases) {
    // The quotes keep the empty line visible in a failure message.
    EXPECT_EQ(Ostrevin_Choose(c.line), c.want) << '"' << c.line << '"';
  }
}

}  // namespace
