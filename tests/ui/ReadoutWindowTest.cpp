// The window reads the scene out: the status-bar report of a reflection out of reach.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>
#include <tuple>

#include "WindowFixture.h"
#include "chart/Picking.h"
#include "chart/view/ChartView.h"
#include "ui/Command.h"
#include "ui/HelpWindow.h"
#include "ui/Lecture.h"
#include "ui/LecturePlayer.h"
#include "ui/NodeReader.h"
#include "ui_TForm1.h"

namespace korvex {
namespace {

class ReadoutWindow : public SlideWindowFixture {
 protected:
  Ui::TForm1& f() { return form->Controls(); }
  QString setHkl(const char* h, const char* k, const char* l) {
    f().EditH->setText(QString::fromLatin1(h));
    f().EditK->setText(QString::fromLatin1(k));
    f().EditL->setText(QString::fromLatin1(l));
    f().ButtonSet->click();
    return f().StatusBar->currentMessage().trimmed();
  }
  // Where node h k l of structure 1 is drawn in the reciprocal chart's view.
  QPoint nodeAt(int32_t h, int32_t k, int32_t l) {
    TVector q;
    Structure1->ReciprocalVector(h, k, l, q.x, q.y, q.z);
    const TBubble3DSeries& nodes = *form->Charts().SeriesPointRes;
    for (int i = 0; i < nodes.Count(); ++i) {
      if (std::fabs(nodes.XValue(i) - q.x) + std::fabs(nodes.YValue(i) - q.z) +
              std::fabs(nodes.ZValue(i) - q.y) >
          1e-9)
        continue;
      double x = 0, y = 0, r = 0;
      TChartView& v = form->ChartView2();
      if (ProjectedPoint(form->Charts().Chart2, nodes, i, v.width(), v.height(), x, y, r))
        return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    ADD_FAILURE() << "node " << h << " " << k << " " << l << " is not drawn";
    return {};
  }
  void mouse(QEvent::Type type, QPoint at) {
    QWidget& v = form->ChartView2();
    QMouseEvent e(type, QPointF(at), QPointF(v.mapToGlobal(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(&v, &e);
  }
  void click(QPoint at) {
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseButtonRelease, at);
  }
};

TEST_F(ReadoutWindow, SetHklSaysWhyAReflectionIsOutOfReachAndClearsItAfterwards) {
  EXPECT_EQ(setHkl("0", "0", "12"),
            QString::fromUtf8("Si 0 0 12 cannot be reached: outside the limiting sphere: |Q| = "
                              "2.21 Å⁻¹ > 2K = 1.30 Å⁻¹"));
  // The angles stay as the solver leaves an unreachable reflection.
  EXPECT_EQ(f().LabelOmega->text().toDouble(), 0);
  EXPECT_EQ(setHkl("0", "0", "4"), QString());
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ReadoutWindow, ClickSelectsANodeDoubleClickMakesItTheReflection) {
  form->show();
  f().ButtonRec2D->click();
  // Face on to the plane of incidence, so that no node hides another.
  form->Charts().Chart2.View3DOptions().SetRotation(0);
  form->Charts().Chart2.View3DOptions().SetElevation(0);
  TNodeReader& reader = form->NodeReader();

  const QPoint n004 = nodeAt(0, 0, 4);
  click(n004);
  ASSERT_TRUE(reader.HasSelection());
  EXPECT_TRUE(reader.PanelText().startsWith(QStringLiteral("Si 0 0 4\n")))
      << reader.PanelText().toStdString();
  EXPECT_TRUE(reader.PanelText().contains(QStringLiteral("Bragg case: reachable")));
  // The panel leaves the node free; the halo sits on it.
  EXPECT_FALSE(reader.Panel().geometry().contains(n004));
  ASSERT_NE(reader.Halo(), nullptr);
  ASSERT_EQ(reader.Halo()->Count(), 1);
  EXPECT_NEAR(reader.Halo()->YValue(0), 4 / Structure1->LatticeA, 1e-9);
  // Its plane family in the real-space chart: planes cut to the block and the spacing vector
  // d = a / 4 along the normal.
  EXPECT_GT(form->Pool().PlaneSurfaces.Count(), 2);
  const TVector3DSeries& spacing = *form->Charts().SeriesVec2;
  ASSERT_GT(spacing.Count(), 0);
  EXPECT_NEAR(spacing.EndYValue(spacing.Count() - 1), Structure1->LatticeA / 4, 1e-9);

  // A drag is no click: the selection stays.
  mouse(QEvent::MouseButtonPress, QPoint(3, 3));
  mouse(QEvent::MouseButtonRelease, QPoint(40, 40));
  EXPECT_TRUE(reader.HasSelection());
  click(QPoint(3, 3));
  EXPECT_FALSE(reader.HasSelection());
  EXPECT_EQ(reader.Halo()->Count(), 0);

  const QPoint n022 = nodeAt(0, 2, 2);
  mouse(QEvent::MouseButtonDblClick, n022);
  EXPECT_EQ(f().EditH->text(), QStringLiteral("0"));
  EXPECT_EQ(f().EditK->text(), QStringLiteral("2"));
  EXPECT_EQ(f().EditL->text(), QStringLiteral("2"));
  EXPECT_TRUE(f().StatusBar->currentMessage().trimmed().startsWith(QString::fromUtf8(
      "Si 0 2 2 is no Bragg reflection (exit below the surface: θB = 23.6° < ψ = 45.0°)")))
      << f().StatusBar->currentMessage().toStdString();
  // "Clear" empties the lattice: the selection goes with it at the next drawing.
  click(nodeAt(0, 0, 4));
  EXPECT_TRUE(reader.HasSelection());
  f().ButtonClear->click();
  reader.CheckSelection();
  EXPECT_FALSE(reader.HasSelection());
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ReadoutWindow, LayerOnSubstrateShowsBothStructuresAnglesAndTheirDifference) {
  form->show();
  f().EditStr1->setText(QStringLiteral("GaAs"));
  f().EditStr2->setText(QStringLiteral("InAs"));
  f().CheckBoxStr2->setChecked(true);
  f().EditLambda->setText(QStringLiteral("1.5405929"));
  f().EditRelaxation->setText(QStringLiteral("a"));  // fully strained
  setHkl("0", "0", "4");
  QLabel& panel = form->NodeReader().AnglePanel();
  ASSERT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.text().contains(QStringLiteral("Substrate GaAs")))
      << panel.text().toStdString();
  EXPECT_TRUE(panel.text().contains(QString::fromUtf8("Δω = -4.72"))) << panel.text().toStdString();
  EXPECT_EQ(f().LabelOmega->toolTip(), panel.text());
  // A node clicked now reads out both structures too.
  form->Charts().Chart2.View3DOptions().SetRotation(0);
  form->Charts().Chart2.View3DOptions().SetElevation(0);
  click(nodeAt(0, 0, 4));
  ASSERT_TRUE(form->NodeReader().HasSelection());
  EXPECT_TRUE(form->NodeReader().PanelText().contains(QString::fromUtf8("Δ2θ = -9.45")))
      << form->NodeReader().PanelText().toStdString();
  f().CheckBoxStr2->setChecked(false);
  setHkl("0", "0", "4");
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(errors.isEmpty());
}

// The layer panel after slides that change the structures, the strain, the reflection and the
// command, one after the other in one window: every number it shows against Bragg's law for
// cells worked out here from textbook numbers (GaAs a = 5.65325 A; InAs a = 6.0583 A,
// C11 = 83.29, C12 = 45.26 GPa; a strained layer takes the substrate's a in the surface and
// c = a + (a - a_GaAs) 2 C12 / C11 along the normal), or "not reachable" where it is.
struct TPanelRow {
  const char* Strain;   // "a" fully strained, "r" relaxed
  const char* Hkl;      // as a slide writes it, on 0 0 1 with the plane of incidence along 1 1 0
  const char* Command;  // what the slide draws after Clear
  int H, K, L;
  bool LayerReachable, SubstrateReachable;
};

struct TAngles {
  double Omega = 0, TwoTheta = 0, Exit = 0;
  bool Reachable = false;
};

// Bragg's law for a tetragonal cell (a in the surface, c along the normal 0 0 1) and reflection
// h k l with h = k in the plane of incidence: the incident wave enters on the side of Q's
// in-surface part, so omega = theta - psi for h + k > 0 and theta + psi for h + k < 0.
TAngles Expected(double a, double c, int h, int k, int l) {
  constexpr double lambda = 1.5405929, deg = 180 / Pi;
  const double along = (h + k) / std::sqrt(2.0) / a, qz = l / c;
  const double sine = lambda * std::hypot(along, qz) / 2;
  TAngles r;
  if (sine > 1) return r;
  const double theta = std::asin(sine), psi = std::atan2(std::fabs(along), qz);
  r.Omega = (along >= 0 ? theta - psi : theta + psi) * deg;
  r.TwoTheta = 2 * theta * deg;
  r.Exit = r.TwoTheta - r.Omega;
  r.Reachable = r.Omega > 0 && r.Exit > 0;
  return r;
}

// The number after key in text (the first after from), NaN where the key is missing.
double NumberAfter(const QString& text, const QString& key, qsizetype from = 0) {
  const qsizetype at = text.indexOf(key, from);
  if (at < 0) return NAN;
  static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+\\.?[0-9]*"));
  const QRegularExpressionMatch m = number.match(text.mid(at + key.size()));
  return m.hasMatch() ? m.captured().toDouble() : NAN;
}

TEST_F(ReadoutWindow, LayerPanelDescribesEverySlideItFollows) {
  const TPanelRow rows[] = {
      {"a", "004", "Rec2D", 0, 0, 4, true, true},
      {"r", "004", "Real", 0, 0, 4, true, true},
      {"a", "224", "Sethkl", 2, 2, 4, false, true},  // the layer's incidence is below the surface
      {"r", "224", "Recipr", 2, 2, 4, true, true},
      {"r", "-2-24", "Rec2D", -2, -2, 4, true, true},
      {"a", "-2-24", "Real", -2, -2, 4, false, true},  // its exit is below the surface
      {"a", "006", "Rec2D", 0, 0, 6, true, true},
      {"a", "008", "Sethkl", 0, 0, 8, true, false},  // GaAs lies outside the limiting sphere
      {"r", "115", "Rec2D", 1, 1, 5, true, true},
  };
  constexpr double aGaAs = 5.65325, aInAs = 6.0583, c11 = 83.29, c12 = 45.26;
  form->show();
  QLabel& panel = form->NodeReader().AnglePanel();
  for (const TPanelRow& row : rows) {
    const QString slide =
        QLatin1String(row.Hkl) + QStringLiteral(
                                     "001110,0000000000,11,GaAs,InAs,%1,1.5405929,2,-1,00000,"
                                     "0,0,60,2,0,2,1,1000000100000,Clear,%2,~layer panel")
                                     .arg(QLatin1String(row.Strain), QLatin1String(row.Command));
    SCOPED_TRACE(slide.toStdString());
    LoadLecture(ParseLecture({slide}));
    f().ComboBoxSteps->setCurrentIndex(0);
    RunCommand([] { RunSlide(false); });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_TRUE(panel.isVisible());
    const QString text = panel.text();
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.startsWith(QStringLiteral("%1 %2 %3\n").arg(row.H).arg(row.K).arg(row.L)));

    const bool strained = row.Strain[0] == 'a';
    const double c = strained ? aInAs + (aInAs - aGaAs) * 2 * c12 / c11 : aInAs;
    const TAngles sub = Expected(aGaAs, aGaAs, row.H, row.K, row.L);
    const TAngles lay = Expected(strained ? aGaAs : aInAs, c, row.H, row.K, row.L);
    ASSERT_EQ(sub.Reachable, row.SubstrateReachable);
    ASSERT_EQ(lay.Reachable, row.LayerReachable);
    // The program's Poisson ratio (0.352484) differs from C12 / (C11 + C12) in the fourth
    // digit, which changes the strained c by about 1.2e-4 of itself and so the layer's angles
    // by up to tan(theta) times that; 2e-4 is allowed.
    const double layerTolerance =
        1e-4 + std::tan(lay.TwoTheta / 2 * Pi / 180) * (strained ? 2e-4 : 0) * 180 / Pi;
    const qsizetype substrateAt = text.indexOf(QStringLiteral("Substrate GaAs: "));
    const qsizetype layerAt = text.indexOf(QStringLiteral("Layer InAs: "));
    ASSERT_GT(substrateAt, 0);
    ASSERT_GT(layerAt, substrateAt);
    const auto expectAngles = [&](const TAngles& want, qsizetype from, double tolerance) {
      EXPECT_NEAR(NumberAfter(text, QString::fromUtf8("ω = "), from), want.Omega, tolerance);
      EXPECT_NEAR(NumberAfter(text, QString::fromUtf8("2θ = "), from), want.TwoTheta,
                  2 * tolerance);
      EXPECT_NEAR(NumberAfter(text, QStringLiteral("exit "), from), want.Exit, tolerance);
    };
    for (const auto& [want, from, tolerance] :
         {std::tuple{sub, substrateAt, 1e-4}, std::tuple{lay, layerAt, layerTolerance}}) {
      const QString line = text.mid(from).section(QLatin1Char('\n'), 0, 0);
      if (want.Reachable) {
        expectAngles(want, from, tolerance);
      } else {
        EXPECT_TRUE(line.contains(QStringLiteral("not reachable in Bragg geometry: ")));
        EXPECT_FALSE(line.contains(QString::fromUtf8("ω =")));
      }
    }
    if (sub.Reachable && lay.Reachable) {
      const double dOmega = NumberAfter(text, QString::fromUtf8("Δω = "));
      const double dTwoTheta = NumberAfter(text, QString::fromUtf8("Δ2θ = "));
      EXPECT_NEAR(dOmega, lay.Omega - sub.Omega, layerTolerance + 1e-4);
      EXPECT_NEAR(dTwoTheta, lay.TwoTheta - sub.TwoTheta, 2 * layerTolerance + 1e-4);
      // The arc seconds in brackets say the same.
      EXPECT_NEAR(NumberAfter(text, QString::fromUtf8("Δω = ") + QString::number(dOmega, 'f', 4) +
                                        QString::fromUtf8("° (")),
                  dOmega * 3600, 0.5);
    } else {
      EXPECT_FALSE(text.contains(QString::fromUtf8("Δω =")));
    }
    // After a command that solves the reflection, the status bar gives the same reasons.
    if (QLatin1String(row.Command) == QLatin1String("Sethkl")) {
      const QString status = f().StatusBar->currentMessage();
      for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString reason = line.section(QStringLiteral("Bragg geometry: "), 1);
        if (!reason.isEmpty()) {
          EXPECT_TRUE(status.contains(reason)) << status.toStdString();
        }
      }
    }
  }
  // Switching the layer off takes the panel away at once.
  f().CheckBoxStr2->setChecked(false);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(f().LabelOmega->toolTip().isEmpty());
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

class HelpTest : public WindowFixture {};

// Every hint of both forms, and every caption of a button or switch, appears in the help;
// F1 and "?" open it.
TEST_F(HelpTest, ListsEveryControlOfBothFormsWithItsHintAndOpensByF1AndQuestionMark) {
  const QString html = HelpHtml(*form, param.get());
  int hints = 0;
  for (const QWidget* root :
       {static_cast<const QWidget*>(form.get()), static_cast<const QWidget*>(param.get())}) {
    for (const QWidget* w : root->findChildren<const QWidget*>()) {
      const bool control = qobject_cast<const QAbstractButton*>(w) ||
                           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                           qobject_cast<const QSlider*>(w);
      if (!control || !w->isVisibleTo(root) || w->toolTip().isEmpty()) continue;
      ++hints;
      EXPECT_TRUE(html.contains(w->toolTip().toHtmlEscaped())) << w->objectName().toStdString();
    }
  }
  EXPECT_GT(hints, 60);
  for (const char* key : {"PgDn", "PgUp", "wheel", "double click", "click</b> a node"})
    EXPECT_TRUE(html.contains(QString::fromLatin1(key))) << key;

  // OpenGL is off at start and every demonstration works on the canvas: neither the help nor
  // the about box may send the user to the OpenGL box first.
  EXPECT_FALSE(form->Controls().CheckBoxGL->isChecked());
  const QString aboutText = about->findChild<QLabel*>(QStringLiteral("Comments"))->text();
  for (const QString& text : {html, aboutText}) {
    for (const char* claim : {"needed for most", "must be  checked", "must be checked"})
      EXPECT_FALSE(text.contains(QLatin1String(claim), Qt::CaseInsensitive)) << claim;
  }
  EXPECT_TRUE(html.contains(QStringLiteral("no demonstration needs it")));

  form->show();
  auto* button = form->findChild<QToolButton*>(QStringLiteral("ButtonHelp"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("?"));
  button->click();
  auto* help = form->findChild<THelpWindow*>(QStringLiteral("HelpWindow"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  help->hide();
  for (QShortcut* s : form->findChildren<QShortcut*>())
    if (s->key() == QKeySequence(Qt::Key_F1)) emit s->activated();
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(form->findChildren<THelpWindow*>().size(), 1);
}

}  // namespace
}  // namespace korvex
