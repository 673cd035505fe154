// Susceptibilities of Si, Ge, GaAs and InAs against the reference table computed with
// xrayutilities and xraylib (no temperature factor, same lattice parameters as Base/).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/CompositeStructure.h"

namespace korvex {
namespace {

struct Reference {
  std::string material;
  int h = 0, k = 0, l = 0;
  double lambda = 0.0, a = 0.0;
  std::string source;
  double chi[6] = {};  // chi0 re, im; chih re, im; chi-h re, im
};

std::vector<Reference> ReadReferences() {
  std::vector<Reference> rows;
  std::ifstream file(KORVEX_CHI_REFERENCE);
  std::string line;
  bool header = true;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {  // column names
      header = false;
      continue;
    }
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    Reference r;
    in >> r.material >> r.h >> r.k >> r.l >> r.lambda >> r.a >> r.source;
    for (double& c : r.chi) in >> c;
    if (in) rows.push_back(r);
  }
  return rows;
}

// Relative difference of one part; a part that the reference has as 0 (forbidden reflection)
// is measured against |chi0|.
double Difference(double ours, double reference, double chi0) {
  if (reference == 0.0) return std::fabs(ours) / chi0;
  return std::fabs(ours - reference) / std::fabs(reference);
}

// The shipped tables are not those of xrayutilities and xraylib: the anomalous parts differ by
// 0.01 to 0.1 electrons (In f' at 8.05 keV: -0.018 in Base/f1f2.dat, +0.088 in xrayutilities)
// and the Chantler f2 from xraydb lies 1.5 to 4 % below theirs (Si: 0.3299 against 0.3360 at
// 8.05 keV, 0.0691 against 0.0717 at 17.5 keV). So each part may differ by a relative amount
// (0.5 % for real parts, 5 % for imaginary parts) plus 0.2 % of |chi0|, which covers weak
// reflections such as GaAs 002 whose chi_h is the difference of two nearly equal scattering
// factors. A wrong sign, origin, temperature factor or f1 without Z is far outside this.
// The rows "xrayutilities_base_tables" put the tables Base/ is made from (xraydb's Waasmaier f0,
// Chantler f' and f'', composed as f0(s) + f1 - f0(0) like TElement) into xrayutilities'
// lattice: on the same tables every part must agree to 0.02 % (the linear interpolation in
// energy; plus 1e-6 |chi0| for parts that vanish).
TEST(Accuracy, ChiAgreesWithXrayutilitiesAndXraylib) {
  const std::vector<Reference> references = ReadReferences();
  ASSERT_EQ(references.size(), 96u) << "reference table " << KORVEX_CHI_REFERENCE;
  // Largest relative difference of the real and of the imaginary parts, per material,
  // wavelength and source.
  std::map<std::string, std::pair<double, double>> largest;
  const char* parts[6] = {"chi0 re", "chi0 im", "chih re", "chih im", "chi-h re", "chi-h im"};
  for (const Reference& r : references) {
    TCompositeStructure s(0, 0, 0, r.lambda, r.h, r.k, r.l, 0, r.material, 1);
    ASSERT_TRUE(s.ComputeChi()) << r.material << ": " << s.GetMessage();
    EXPECT_EQ(s.GetMessage(), "");
    EXPECT_NEAR(s.LatticeA, r.a, 1e-6) << r.material;
    // In the order of the table: chi0, chih, chi-h.
    const double chi[6] = {s.Chi0Re, s.Chi0Im, s.ChiHRe, s.ChiHIm, s.ChiMinusRe, s.ChiMinusIm};
    const double chi0 = std::hypot(r.chi[0], r.chi[1]);
    char key[80];
    std::snprintf(key, sizeof key, "%-4s %.4f A  %-25s", r.material.c_str(), r.lambda,
                  r.source.c_str());
    auto& [worstRe, worstIm] = largest[key];
    for (int i = 0; i < 6; ++i) {
      const double d = Difference(chi[i], r.chi[i], chi0);
      const bool real = i % 2 == 0;
      (real ? worstRe : worstIm) = std::max(real ? worstRe : worstIm, d);
      const bool sameTables = r.source == "xrayutilities_base_tables";
      const double tolerance = sameTables
                                   ? 2e-4 * std::fabs(r.chi[i]) + 1e-6 * chi0
                                   : (real ? 0.005 : 0.05) * std::fabs(r.chi[i]) + 0.002 * chi0;
      EXPECT_LT(std::fabs(chi[i] - r.chi[i]), tolerance)
          << r.material << " " << r.h << r.k << r.l << " at " << r.lambda << " A, " << parts[i]
          << ": " << chi[i] << " against " << r.chi[i] << " (" << r.source
          << "), relative difference " << d;
    }
  }
  std::printf("largest relative difference      real parts  imaginary parts\n");
  for (const auto& [key, d] : largest) {
    std::printf("  %s  %.2e    %.2e\n", key.c_str(), d.first, d.second);
  }
}

}  // namespace
}  // namespace korvex
