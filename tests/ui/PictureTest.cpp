// The pictures of the scenes a lecture shows, read back pixel by pixel on the canvas and
// through OpenGL: what a scene is about must be visible. Needs a display with OpenGL (xcb under
// Xvfb).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "WindowFixture.h"
#include "chart/Projection.h"
#include "chart/view/ChartView.h"
#include "chart/view/OffscreenGL.h"
#include "ui_TForm1.h"

namespace korvex {
namespace {

class PictureTest : public WindowFixture {
 protected:
  static void SetUpTestSuite() { gl_ = new TOffscreenGL; }
  static void TearDownTestSuite() {
    delete gl_;
    gl_ = nullptr;
  }

  void draw(const char* h, const char* k, const char* l) {
    Ui::TForm1& f = form->Controls();
    f.EditH->setText(QString::fromLatin1(h));
    f.EditK->setText(QString::fromLatin1(k));
    f.EditL->setText(QString::fromLatin1(l));
    f.ButtonSet->click();
    f.ButtonRecipr->click();
  }

  // The chart at its size in the window, on the canvas or through OpenGL.
  QImage picture(TChartView& view, bool gl) {
    const QSize size = form->Controls().Chart1->size();
    if (!gl) return view.CanvasPicture(size).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(gl_->Ok()) << gl_->Error().toStdString();
    return gl_->Render(*view.Chart(), size).convertToFormat(QImage::Format_RGB32);
  }

  static TOffscreenGL* gl_;
};

TOffscreenGL* PictureTest::gl_ = nullptr;

bool Near(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) <= 60;
}

// K0, Kh and Q stand out of the node cloud of "Recipr": along each shaft, between its foot and
// its arrowhead, nine pixels in ten (of the shaft's middle line, or a pixel beside it where a
// line of odd width falls between two) have the arrow's colour.
TEST_F(PictureTest, WaveVectorsShowOverTheNodes) {
  form->show();
  const char* reflections[][3] = {{"0", "0", "4"}, {"2", "2", "4"}};
  for (const auto& hkl : reflections) {
    draw(hkl[0], hkl[1], hkl[2]);
    const TVector3DSeries& beams = *form->Charts().SeriesBeamsRec;
    ASSERT_EQ(beams.Count(), 3);
    for (const bool gl : {false, true}) {
      const QImage image = picture(form->ChartView2(), gl);
      const TProjection proj = TProjection::ForChart(form->Charts().Chart2, image.width(), image.height());
      for (int i = 0; i < beams.Count(); ++i) {
        const TChartPoint& p = beams.Point(i);
        const QColor colour(RedOf(beams.ValueColor(i)), GreenOf(beams.ValueColor(i)), BlueOf(beams.ValueColor(i)));
        const auto a = proj.Project(p.X, p.Y, p.Z);
        const auto b = proj.Project(p.EndX, p.EndY, p.EndZ);
        const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
        ASSERT_GT(len, 40);
        const double nx = -(b[1] - a[1]) / len, ny = (b[0] - a[0]) / len;
        int seen = 0, coloured = 0;
        // From just past the foot to the start of the arrowhead (about 17 pixels long).
        for (double d = 4; d < len - 20; d += 1) {
          const double x = a[0] + (b[0] - a[0]) * d / len, y = a[1] + (b[1] - a[1]) * d / len;
          ++seen;
          for (const double side : {0.0, 1.0, -1.0}) {
            const int px = static_cast<int>(std::lround(x + side * nx)), py = static_cast<int>(std::lround(y + side * ny));
            if (image.rect().contains(px, py) && Near(image.pixel(px, py), colour)) {
              ++coloured;
              break;
            }
          }
        }
        EXPECT_GE(coloured, 0.9 * seen) << hkl[0] << hkl[1] << hkl[2] << (gl ? " OpenGL " : " canvas ")
                                         << beams.Label(i) << ": " << coloured << " of " << seen;
      }
    }
  }
}

}  // namespace
}  // namespace korvex
