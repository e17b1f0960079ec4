// The golden case's answers (golden/bf2.answers, one answer a line with a
// comment after it) and edits of them for the variations and retries.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/vsku04/support.h"

namespace dlgtest {

// Index of each answer in golden/bf2.answers (counted from 0).
enum Answer {
  kStem, kSubstrate, kEnergy, kOrientation, kTilt, kRotation, kZbl, kIonKind, kSpecies,
  kZ1, kMass1, kNat1, kLambda1, kCel1,
  kZ2, kMass2, kMassNumber2, kNat2, kLambda2, kClambda2, kCel2, kCel110, kCel,
  kHistories, kSplitting, kIsigdepth,
  kLayers, kThick1, kRho1, kKind1, kThick2, kRho2, kKind2, kComponents, kTl1, kZl1, kTl2, kZl2,
  kTempKind, kTemp, kDamage, kModel, kCacc, kCcrit, kSites, kDose, kPredamage, kWidth, kFinal,
  kAnswers
};

inline std::string golden_answers() { return read_file(source("tests/vsku04/golden/bf2.answers")); }

// The golden answers with answer i replaced by the given lines (none: left out).
inline std::string edited(const std::map<int, std::vector<std::string>>& edits) {
  auto all = lines_of(golden_answers());
  std::vector<std::string> out;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    auto e = edits.find(i);
    if (e == edits.end()) {
      out.push_back(all[i]);
    } else {
      out.insert(out.end(), e->second.begin(), e->second.end());
    }
  }
  return joined(out);
}

// The golden answers with lines inserted before answer i.
inline std::string inserted(int i, const std::vector<std::string>& before) {
  auto all = lines_of(golden_answers());
  std::vector<std::string> v = before;
  v.push_back(all.at(i));
  return edited({{i, v}});
}

}  // namespace dlgtest
