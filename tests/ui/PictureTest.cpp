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
  return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
             std::abs(qBlue(a) - b.blue()) <=
         60;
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
      const TProjection proj =
          TProjection::ForChart(form->Charts().Chart2, image.width(), image.height());
      for (int i = 0; i < beams.Count(); ++i) {
        const TChartPoint& p = beams.Point(i);
        const QColor colour(RedOf(beams.ValueColor(i)), GreenOf(beams.ValueColor(i)),
                            BlueOf(beams.ValueColor(i)));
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
            const int px = static_cast<int>(std::lround(x + side * nx)),
                      py = static_cast<int>(std::lround(y + side * ny));
            if (image.rect().contains(px, py) && Near(image.pixel(px, py), colour)) {
              ++coloured;
              break;
            }
          }
        }
        EXPECT_GE(coloured, 0.9 * seen)
            << hkl[0] << hkl[1] << hkl[2] << (gl ? " OpenGL " : " canvas ") << beams.Label(i)
            << ": " << coloured << " of " << seen;
      }
    }
  }
}

// The first scene: the crystal's top face, the top lattice plane and the white surface square
// lie in one plane. The top face shows one colour over its whole area (the plane drawn last),
// not a staircase of alternating colours (canvas) or two triangles (OpenGL): every pixel well
// inside the face has the colour of its middle.
TEST_F(PictureTest, CoplanarFacesShowOneColour) {
  form->show();
  draw("0", "0", "4");
  const TChartSeries& surface = *form->Charts().SeriesSurf;
  ASSERT_EQ(surface.Count(), 4);
  for (const bool gl : {false, true}) {
    const QImage image = picture(form->ChartView1(), gl);
    const TProjection proj =
        TProjection::ForChart(form->Charts().Chart1, image.width(), image.height());
    QPointF corners[4];
    for (int i = 0; i < 4; ++i) {
      const auto c = proj.Project(surface.XValue(i), surface.YValue(i), surface.ZValue(i));
      corners[i] = QPointF(c[0], c[1]);
    }
    const QPointF centre = (corners[0] + corners[1] + corners[2] + corners[3]) / 4;
    const QRgb expected = image.pixel(centre.toPoint());
    int seen = 0, other = 0;
    // Points of the face pulled a fifth of the way in from its corners, clear of the edges, of
    // the atoms on them and of the beams that meet at the middle.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        if (i == j) continue;
        for (double t = 0.1; t <= 0.9; t += 0.05) {
          const QPointF edge = corners[i] + t * (corners[j] - corners[i]);
          const QPoint p = (edge + 0.2 * (centre - edge)).toPoint();
          if (!image.rect().contains(p) || (p - centre.toPoint()).manhattanLength() < 30) continue;
          ++seen;
          const QRgb c = image.pixel(p);
          if (std::abs(qRed(c) - qRed(expected)) + std::abs(qGreen(c) - qGreen(expected)) +
                  std::abs(qBlue(c) - qBlue(expected)) >
              60)
            ++other;
        }
      }
    ASSERT_GT(seen, 100);
    // A few pixels may fall on an atom or a beam; alternating faces gave a third or more.
    EXPECT_LT(other, seen / 20) << (gl ? "OpenGL" : "canvas") << ": " << other << " of " << seen;
  }
}

}  // namespace
}  // namespace korvex
