// The list-directed diagnostics of the ion histories: the first 1000 of each
// kind are printed as they come, the rest only counted, and at the end of
// the run one line per kind says how many were left out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support.h"
#include "vsk981/transport/crystal.h"
#include "vsk981/transport/deposit.h"
#include "vsk981/transport/diag.h"
#include "vsk981/transport/loop.h"
#include "vsk981/transport/marker.h"
#include "vsk981/transport/scatter.h"

namespace {

class Diagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    vsktest::silicon_boron();
    tr::setup_constants();
    tr::loop().ai = 1;
    rs::RunState& st = rs::state();
    // Sub-threshold transfers (the transfer diagnostic belongs to them).
    st.targc.ed = 1e6;
    // Two marker planes, at 0 and 100 Angstrom.
    st.optc.imark = 1;
    st.markp.nmark = 2;
    for (int m = 1; m <= 2; ++m) vsktest::marker_plane(m, 100.0 * (m - 1), 500.0, 20000.0, 5.0);
  }
  tr::IonState ion{};
};

TEST_F(Diagnostics, EachKindPrintsItsFirstThousandAndCountsTheRest) {
  struct Case {
    const char* name;
    std::function<void(tr::IonState&)> due;  // one occasion of the diagnostic
    std::string left_out;                    // the line at the end of the run after 1003
  };
  const Case cases[] = {
      {"negative energy transfer",
       [](tr::IonState&) { tr::energy_transfer(1.0, 100.0, 1.0, -0.5, 0.1, tr::LabAngle{}); },
       "          3 more negative-transfer diagnostics left out after the first 1000\n"},
      {"transfer not above 0",
       [](tr::IonState& ion) { tr::book_collision(ion, 1, 1, 1, 0.0, 3.0, 1.0, false, 1); },
       "          3 more energy-transfer diagnostics left out after the first 1000\n"},
      {"more than 30 collisions in one site list",
       [](tr::IonState& ion) {
         ion.ICOLLS = 30;
         tr::end_collision(ion, tr::Vec3{1, 2, 3}, 0.25, 0.5);
       },
       "          3 more partner-count diagnostics left out after the first 1000\n"},
      {"outward flight that went deeper",
       [](tr::IonState& ion) {
         tr::loop().mark.slab = tr::slab_index(90.0);
         ion.XD = 110.0;
         tr::crossing_test(ion, 90.0, -0.5, 0.1, 1000.0);
       },
       "          3 more marker-crossing diagnostics left out after the first 1000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tr::loop().diag = {};
    ion = tr::IonState{};
    const std::string one = vsktest::captured([&] { c.due(ion); });
    ASSERT_FALSE(one.empty());
    // As today up to the 1000th (each occasion prints the same record here).
    std::string all;
    for (int i = 2; i <= tr::kDiagLines; ++i) all += vsktest::captured([&] { c.due(ion); });
    std::string expected;
    for (int i = 2; i <= tr::kDiagLines; ++i) expected += one;
    EXPECT_EQ(all, expected);
    // Then nothing more.
    EXPECT_EQ(vsktest::captured([&] {
                for (int i = 0; i < 3; ++i) c.due(ion);
              }),
              "");
    EXPECT_EQ(vsktest::captured([] { tr::diagnostics_left_out(); }), c.left_out);
  }
  // A kind met no more than 1000 times has no line at the end.
  tr::loop().diag = {};
  for (int i = 0; i < tr::kDiagLines; ++i) vsktest::captured([&] { cases[0].due(ion); });
  EXPECT_EQ(vsktest::captured([] { tr::diagnostics_left_out(); }), "");
  // Every kind its own count, one line each in the order of the kinds.
  tr::loop().diag = {};
  tr::loop().diag.met[static_cast<int>(tr::Diag::Direction)] = 5000000000LL;
  tr::loop().diag.met[static_cast<int>(tr::Diag::Transfer)] = 1001;
  EXPECT_EQ(vsktest::captured([] { tr::diagnostics_left_out(); }),
            "          1 more energy-transfer diagnostics left out after the first 1000\n"
            "          4999999000 more direction-check diagnostics left out after the first 1000\n");
}

}  // namespace
