// Writing records by layout: whole lines byte for byte.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "records/records.h"
#include "tests/support/child.h"

namespace {

// What one write statement puts into a fresh file.
template <class... A>
std::string written(std::string_view layout, A&&... args) {
  // The file of the previous call is still there. Writing from its start drops the old content, so
  // the result holds this one statement alone.
  rec::open(20, "w.txt", rec::Status::Unknown);
  rec::write(20, layout, std::forward<A>(args)...);
  rec::close(20);
  return vsktest::slurp("w.txt");
}

TEST(WriteRecords, LiteralsAfterTheLastValueAreWritten) {
  // A14 pads the 5-character name with 9 blanks and 3X adds 3, which gives the 12 blanks before
  // 'closed'.
  EXPECT_EQ(written("(10X,'output file',3X,A14,3X,'closed')", "X.DAT"),
            "          output file   X.DAT            closed\n");
  EXPECT_EQ(written("(10X,'start in981')"), "          start in981\n");
  EXPECT_EQ(written("(5X,'xp outside cell',2I5,E10.3)", 3, -4, 0.25),
            "     xp outside cell    3   -4 0.250E+00\n");
}

// A skip only moves the position. Blanks appear when a later item is written beyond it, so skips
// at the end of a line leave no trace.
TEST(WriteRecords, TrailingSkipAddsNothing) {
  EXPECT_EQ(written("(2E15.8,50X)", 1.0, -2.0), " 0.10000000E+01-0.20000000E+01\n");  // 30 characters
  EXPECT_EQ(written("(E10.3,70X)", 1.0), " 0.100E+01\n");
  EXPECT_EQ(written("(I5,2X,I5,3X)", 1, 2), "    1      2\n");  // 2X before a value gives blanks
  EXPECT_EQ(written("(10X)"), "\n");  // a line of skips only is empty
}

// Each slash ends a line and the end of the statement ends one more, so a lone slash gives two
// line feeds.
TEST(WriteRecords, SlashesEndLines) {
  EXPECT_EQ(written("(I5,/,I5)", 1, 2), "    1\n    2\n");
  EXPECT_EQ(written("(I5,//,I5)", 1, 2), "    1\n\n    2\n");
  EXPECT_EQ(written("(/,/,5X,'RECOILS')"), "\n\n     RECOILS\n");
  EXPECT_EQ(written("(/)"), "\n\n");
  EXPECT_EQ(written("(5X,'PRECR =',E10.4,/)", 0.5), "     PRECR =0.5000E+00\n\n");
}

// When values remain at the end of the layout, a new line begins and the layout resumes at its
// last outer group, or at its start if it has none.
TEST(WriteRecords, ReversionResumesAtTheLastOuterGroup) {
  // No group: the layout starts again on a new line.
  EXPECT_EQ(written("(2E15.8,50X)", 1.0, 2.0, 3.0),
            " 0.10000000E+01 0.20000000E+01\n 0.30000000E+01\n");
  EXPECT_EQ(written("(1X,I3,I4)", 1, 2, 3), "   1   2\n   3\n");
  // The last group with its repeat count.
  EXPECT_EQ(written("(5(E10.3,1X))", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0),
            " 0.100E+01  0.200E+01  0.300E+01  0.400E+01  0.500E+01\n"
            " 0.600E+01  0.700E+01\n");
  // The first seven values use up the layout. The other three resume at 2(I5,5X), so 7 and 8 take
  // I5 and 9 takes I10; from the start of the layout, the integer 7 would meet E10.3.
  EXPECT_EQ(written("(2X,E10.3,2(I5,5X),2I10,2E10.3,/)", 1.0, 1, 2, 3, 4, 5.0, 6.0, 7, 8, 9),
            "   0.100E+01    1         2              3         4 0.500E+01 0.600E+01\n"
            "\n"  // the slash ends the line, the reversion the empty one after it
            "    7         8              9\n");
  // The literal after the group is written before the new line begins.
  EXPECT_EQ(written("(1X,2(I2,1X),'end')", 1, 2, 3), "  1  2 end\n 3\n");
}

TEST(WriteRecords, RepeatedItemsAndLiterals) {
  EXPECT_EQ(written("(18X,3('-'),2X,2('-'))"), std::string(18, ' ') + "---  --\n");
  // A doubled quote inside a literal stands for one quote.
  EXPECT_EQ(written("('it''s',I2)", 5), "it's 5\n");
  std::vector<int> v(35);
  for (int i = 0; i < 35; ++i) v[static_cast<std::size_t>(i)] = i;
  std::string line1 = "   0";
  for (int i = 1; i < 32; ++i) line1 += rec::format_i(i, 4);
  // The elements of the span count as separate values. One pass takes 1 + 31 = 32 of them, 0 to
  // 31, and the last three start the layout again, where 1X,I3 is as wide as I4.
  EXPECT_EQ(written("(1X,I3,31I4)", std::span<const int>(v)), line1 + "\n  32  33  34\n");
  const double row[3] = {1.0, 2.0, 3.0};
  EXPECT_EQ(written("(3E10.3)", row), " 0.100E+01 0.200E+01 0.300E+01\n");
}

TEST(WriteRecords, TextFields) {
  EXPECT_EQ(written("(A4)", "ABCDEFG"), "ABCD\n");  // the first w characters
  EXPECT_EQ(written("(A14,'|')", rec::Text<14>("X.DAT")), "X.DAT         |\n");
  EXPECT_EQ(written("(A14,'|')", std::string("X.DAT")), "X.DAT         |\n");  // a shorter text is blank-padded
  // The blanks that pad a text belong to its field, so they stay at the end of the line, unlike a
  // trailing skip.
  EXPECT_EQ(written("(I5,A12,I5,A14)", 7, "AB.1D1", 8, "CD.OUT"), "    7AB.1D1          8CD.OUT        \n");
}

TEST(WriteRecords, ConsecutiveStatementsAppend) {
  rec::open(20, "w.txt", rec::Status::Unknown);
  rec::Writer w(20, "(I5)");
  // The layout holds one value, so each further put starts it again on a new line.
  for (int i = 1; i <= 3; ++i) w.put(i);
  // This ends the third line; the next statement then begins on a line of its own.
  w.finish();
  rec::write(20, "(E12.5)", 100.0);
  rec::close(20);
  EXPECT_EQ(vsktest::slurp("w.txt"), "    1\n    2\n    3\n 0.10000E+03\n");
}

// An integer takes 12 columns and a real 24. A value that would pass column 80 goes to the next
// line whole: a seventh integer would reach 84.
TEST(WriteRecords, FreeFormLinesBreakBeforeColumn80) {
  rec::open(20, "w.txt", rec::Status::Unknown);
  rec::write_free(20, 1, 2, 3, 4, 5, 6, 7);  // six fit in 72 columns
  rec::write_free(20, 1.0, 2.0, 3.0, 4);     // 72 + 12 would pass column 80
  rec::write_free(20, 1.0, 2.0, 3, 4);       // 48 + 24 fit
  rec::close(20);
  const std::string one = "   1.00000000000000     ", two = "   2.00000000000000     ",
                    three = "   3.00000000000000     ";
  EXPECT_EQ(vsktest::slurp("w.txt"),
            "           1           2           3           4           5           6\n"
            "           7\n" +
                one + two + three + "\n           4\n" + one + two + "           3           4\n");
}

TEST(WriteRecords, ValueOfTheWrongKindIsRefused) {
  rec::open(20, "w.txt", rec::Status::Unknown);
  try {
    // A real is not converted to fit an integer field.
    rec::write(20, "(I5)", 1.5);
    FAIL() << "no error";
  } catch (const rec::Error& e) {
    EXPECT_STREQ(e.what(), "format/variable-type mismatch, unit 20, file w.txt");
  }
  try {
    // Starting this layout again would never reach a field for the value, so the write must fail
    // instead of looping.
    rec::write(20, "('no data item')", 1);
    FAIL() << "no error";
  } catch (const rec::Error& e) {
    EXPECT_STREQ(e.what(), "infinite format loop, unit 20, file w.txt");
  }
  rec::close(20);
}

TEST(Layouts, MalformedLayoutsAreRefused) {
  // The list covers missing or extra parentheses, missing widths and decimals, an unknown letter,
  // missing or dangling commas, a zero repeat count and an open literal. E needs at least one
  // decimal, while F accepts 0, as in F6.0.
  for (const char* bad : {"I5", "(I5", "(I)", "(F10)", "(E10.0)", "(Q5)", "(I5 E10.3)", "(I5,)", "(0I5)",
                          "('abc)", "(I5))", "(2(I5)", "(3)", "(F5.)", ""}) {
    EXPECT_THROW(rec::Layout{bad}, std::invalid_argument) << bad;
  }
  // Blanks outside literals and lower-case letters are accepted.
  EXPECT_NO_THROW(rec::Layout{" ( i5 , 2e10.3 , / , 3x , 'a b' ) "});
}

TEST(Layouts, ParsedOnceAndCached) {
  const rec::Layout& a = rec::layout("(I5,2E10.3)");
  std::string copy = "(I5,2E10.3)";
  // The copy has its own storage, so equal addresses show that the cache compares the characters
  // and not the pointer. The first reference must also still be valid after the second call.
  EXPECT_EQ(&a, &rec::layout(copy));
  EXPECT_EQ(a.text(), "(I5,2E10.3)");
}

}  // namespace
