// What the shipped slides' titles claim, checked on the window after each slide has run: the
// structure and reflection shown, the plane spacings and angles quoted (to the digits quoted),
// "forbidden" and "allowed", reachability, the map shown and where the layer's node lies. The
// claims are written beside the slides in tools/make_lecture.py, which lists their kinds.
// KORVEX_LECTURE and KORVEX_CLAIMS name another lecture and its claims.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

#include "WindowFixture.h"
#include "geometry/VisStructure.h"
#include "scenes/NodeReadout.h"
#include "ui/Lecture.h"
#include "ui/LecturePlayer.h"
#include "ui/TFormParam.h"
#include "ui_TForm1.h"
#include "ui_TFormParam.h"

namespace korvex {
namespace {

class LectureClaimsTest : public SlideWindowFixture {
 protected:
  // The structure in use named name, or null.
  static TVisStructure* Named(const QString& name) {
    for (TVisStructure* s : {Structure1, Structure2})
      if (s != nullptr && s->InUse && QString::fromStdString(s->StructureName) == name) return s;
    return nullptr;
  }

  // The in-surface and normal parts of node h k l of a structure.
  static std::pair<double, double> Node(const TVisStructure& s, int h, int k, int l) {
    TVector q;
    s.ReciprocalVector(h, k, l, q.x, q.y, q.z);
    return {std::hypot(q.x, q.y), q.z};
  }

  // One claim, as tools/make_lecture.py writes it; failures name it.
  void Check(const QString& claim) {
    SCOPED_TRACE(claim.toStdString());
    const QStringList w = claim.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_FALSE(w.isEmpty());
    const QString& kind = w[0];
    const auto index = [&](int i) { return w.value(i).toInt(); };
    if (kind == QLatin1String("layer")) {
      ASSERT_EQ(w.size(), 2);
      EXPECT_TRUE(Structure2->InUse);
      EXPECT_EQ(QString::fromStdString(Structure2->StructureName), w[1]);
      return;
    }
    if (kind == QLatin1String("map")) {
      ASSERT_EQ(w.size(), 2);
      const QString shown = form->Controls().ComboBoxFig->currentText();
      EXPECT_EQ(shown.section(QLatin1Char('_'), 0, 0).toInt(), index(1)) << shown.toStdString();
      EXPECT_TRUE(form->Controls().Image1->isVisible());
      return;
    }
    if (kind == QLatin1String("layer_lower") || kind == QLatin1String("same_qx") ||
        kind == QLatin1String("smaller_qx")) {
      ASSERT_EQ(w.size(), 4);
      ASSERT_TRUE(Structure1->InUse && Structure2->InUse);
      const auto [subX, subZ] = Node(*Structure1, index(1), index(2), index(3));
      const auto [layX, layZ] = Node(*Structure2, index(1), index(2), index(3));
      if (kind == QLatin1String("layer_lower")) {
        EXPECT_LT(layZ, subZ - 1e-6);
      }
      if (kind == QLatin1String("same_qx")) {
        EXPECT_NEAR(layX, subX, 1e-9);
      }
      if (kind == QLatin1String("smaller_qx")) {
        EXPECT_LT(layX, subX - 1e-6);
      }
      return;
    }
    // The rest name a structure and a reflection.
    ASSERT_GE(w.size(), 5);
    TVisStructure* s = Named(w[1]);
    ASSERT_NE(s, nullptr) << "no structure " << w[1].toStdString() << " in use";
    const int h = index(2), k = index(3), l = index(4);
    if (kind == QLatin1String("shows")) {
      EXPECT_EQ(s, Structure1);
      EXPECT_EQ(Settings.Hkl, (std::array<int32_t, 3>{h, k, l}));
      return;
    }
    const TNodeReadout r = ReadNode(*s, h, k, l);
    if (kind == QLatin1String("forbidden") || kind == QLatin1String("allowed")) {
      ASSERT_TRUE(r.HasChi);
      EXPECT_EQ(r.Forbidden, kind == QLatin1String("forbidden")) << "|F| = " << r.F;
      return;
    }
    if (kind == QLatin1String("bragg")) {
      EXPECT_TRUE(r.Bragg) << r.BraggWhy;
      return;
    }
    if (kind == QLatin1String("laue")) {
      EXPECT_TRUE(r.Laue && !r.Bragg) << r.LaueWhy;
      return;
    }
    // A number, compared to the digits written.
    ASSERT_EQ(w.size(), 6);
    const QString written = w[5];
    const qsizetype point = written.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : static_cast<int>(written.size() - point - 1);
    const double half = 0.5 * std::pow(10.0, -decimals) + 1e-9;
    double value = NAN;
    const double deg = 180 / Pi;
    if (kind == QLatin1String("d")) value = r.D;
    if (kind == QLatin1String("theta")) value = r.Theta * deg;
    if (kind == QLatin1String("two_theta")) value = 2 * r.Theta * deg;
    if (!r.Solutions.empty() && kind == QLatin1String("omega"))
      value = r.Solutions.front().Incidence * deg;
    if (!r.Solutions.empty() && kind == QLatin1String("exit"))
      value = r.Solutions.front().Exit * deg;
    ASSERT_FALSE(std::isnan(value)) << "unknown claim or no wave";
    EXPECT_NEAR(value, written.toDouble(), half);
  }
};

TEST_F(LectureClaimsTest, EveryShippedTitleSaysWhatItsSlideShows) {
  QFile file(qEnvironmentVariable("KORVEX_CLAIMS", QStringLiteral(KORVEX_CLAIMS_FILE)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const TLectureLists lecture = ParseLecture(ReadLectureLines(
      qEnvironmentVariable("KORVEX_LECTURE", QStringLiteral(KORVEX_LECTURE_FILE))));
  LoadFigures(QStringLiteral(KORVEX_FIG_DIR));
  form->show();
  int checked = 0;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    bool ok = false;
    const int number = line.section(QLatin1Char('\t'), 0, 0).toInt(&ok);
    ASSERT_TRUE(ok && number >= 0 && number < lecture.Titles.size()) << line.toStdString();
    SCOPED_TRACE("slide " + std::to_string(number) + ": " + lecture.Titles[number].toStdString());
    LoadLecture(lecture);
    form->Controls().ComboBoxSteps->setCurrentIndex(number);
    RunCommand([] { RunSlide(false); });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    for (const QString& claim : line.section(QLatin1Char('\t'), 1).split(QStringLiteral("; ")))
      Check(claim);
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no claims read";
}

}  // namespace
}  // namespace korvex
