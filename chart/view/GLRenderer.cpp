/*
 * Draws a chart's series with fixed-function OpenGL. Each active series is decomposed into
 * primitives and kept as a cached batch. Its triangles and lines are moved into buffer objects
 * once; its sphere sprites and markers stay in client memory. Render sets up the viewport, an
 * orthographic pixel projection, lights and a model-view matrix, then rebuilds only the batches
 * whose revisions, scale or (when spheres were left out) view window changed, and frees batches of
 * series no longer shown. It then draws opaque faces with a per-plane polygon offset, then lines
 * and markers, then transparent batches in depth order without depth writes, and last the series
 * marked on top without the depth test. Sphere tessellations and sprite textures are shared by all
 * batches and built on first use.
 */
#include "chart/view/GLRenderer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "chart/Primitives.h"
#include "chart/view/QtColor.h"

namespace korvex {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct TUnitSphere {
  std::vector<float> V;  // positions = normals
  std::vector<unsigned> I;
};

// Unit spheres of increasing detail.
const TUnitSphere& UnitSphere(int level) {
  // Built on first request and kept for the program's life; level must lie in 0..4, which
  // SphereLevel and the min with finest in AddSpheres keep.
  static TUnitSphere spheres[5];
  static const int slices[5] = {6, 8, 12, 18, 32};
  static const int stacks[5] = {4, 5, 8, 12, 20};
  TUnitSphere& s = spheres[level];
  if (!s.V.empty()) return s;
  const int sl = slices[level], st = stacks[level];
  // Rows run from the pole at y = 1 (phi 0) to y = -1 (phi = pi), and each row repeats its first
  // column at j = sl, giving (st+1)(sl+1) vertices; level 0 has 5 x 7 = 35.
  for (int i = 0; i <= st; ++i) {
    const double phi = kPi * i / st;
    for (int j = 0; j <= sl; ++j) {
      const double th = 2 * kPi * j / sl;
      s.V.push_back(static_cast<float>(std::sin(phi) * std::cos(th)));
      s.V.push_back(static_cast<float>(std::cos(phi)));
      s.V.push_back(static_cast<float>(std::sin(phi) * std::sin(th)));
    }
  }
  for (int i = 0; i < st; ++i)
    for (int j = 0; j < sl; ++j) {
      // Each cell between rows i and i+1 becomes two triangles, a and b on row i, c and d on the
      // row below; level 0 has 4 x 6 = 24 cells, so 144 indices.
      const unsigned a = static_cast<unsigned>(i * (sl + 1) + j), b = a + 1,
                     c = a + static_cast<unsigned>(sl + 1), d = c + 1;
      s.I.insert(s.I.end(), {a, b, c, b, d, c});  // counter-clockwise seen from outside
    }
  return s;
}

// Detail by size on screen: enough for a round outline, no more.
int SphereLevel(double radiusPx) {
  // AddSpheres turns spheres under 6 px into sprites, so for solid spheres level 0 is reached only
  // when the vertex budget lowers the finest level.
  if (radiusPx < 6) return 0;
  if (radiusPx < 12) return 1;
  if (radiusPx < 24) return 2;
  if (radiusPx < 60) return 3;
  return 4;
}

// Alpha sits in the top byte and red, green, blue below it; the bytes go out in RGBA order for
// GL_UNSIGNED_BYTE colour arrays, e.g. 0x80FF0000 gives 255, 0, 0, 128.
void PushColor(std::vector<unsigned char>& v, TRgba c) {
  v.insert(v.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                     static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 24)});
}

// A zero vector is left as it is, so a degenerate face or an unused smooth vertex keeps a zero
// normal instead of dividing by zero.
void Normalize(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0)
    for (int k = 0; k < 3; ++k) v[k] /= l;
}

}  // namespace

// True when no context is current, when the renderer string is missing or empty, or when it
// contains one of the listed names in any case; the test is a plain substring match.
bool SoftwareOpenGL() {
  QOpenGLContext* ctx = QOpenGLContext::currentContext();
  if (!ctx) return true;
  const auto* r = reinterpret_cast<const char*>(ctx->functions()->glGetString(GL_RENDERER));
  const QString name = r ? QString::fromLatin1(r) : QString();
  return name.isEmpty() || name.contains("llvmpipe", Qt::CaseInsensitive) ||
         name.contains("softpipe", Qt::CaseInsensitive) ||
         name.contains("software", Qt::CaseInsensitive) ||
         name.contains("swr", Qt::CaseInsensitive);
}

// Four samples only when antialiasing is asked for on hardware GL; 0 means no multisampling.
int ChartSamples(bool antialias) { return antialias && !SoftwareOpenGL() ? 4 : 0; }

// Without a successful Initialize the GL functions were never resolved, so nothing is released.
TGLRenderer::~TGLRenderer() {
  if (!Ready_) return;
  for (auto& [k, b] : Cache_) Free(b);
  for (auto& [d, id] : SpriteTextures_) glDeleteTextures(1, &id);
}

// A non-zero first id marks that the group was generated; zeroing every id afterwards makes a
// second call do nothing, which Build relies on when it frees before reuse.
void TGLRenderer::Free(TBatch& b) {
  if (b.Buffers[0]) glDeleteBuffers(4, b.Buffers);
  for (unsigned& id : b.Buffers) id = 0;
  if (b.LineBuffers[0]) glDeleteBuffers(2, b.LineBuffers);
  for (unsigned& id : b.LineBuffers) id = 0;
}

// Triangles and lines go to buffer objects once; the frames only draw them.
void TGLRenderer::Upload(TBatch& b) {
  // Two points per segment; colours are four bytes per vertex, so LineCol's size in bytes is its
  // element count.
  if (!b.LinePos.empty()) {
    glGenBuffers(2, b.LineBuffers);
    glBindBuffer(GL_ARRAY_BUFFER, b.LineBuffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.LinePos.size() * sizeof(float)),
                 b.LinePos.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, b.LineBuffers[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.LineCol.size()), b.LineCol.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Swapping with an empty vector releases the capacity too, not just the size.
    std::vector<float>().swap(b.LinePos);
    std::vector<unsigned char>().swap(b.LineCol);
  }
  // Kept because Idx is emptied below; DrawTriangles uses it to skip empty batches and to size the
  // draw.
  b.IndexCount = b.Idx.size();
  if (b.Idx.empty()) return;
  glGenBuffers(4, b.Buffers);
  glBindBuffer(GL_ARRAY_BUFFER, b.Buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.Pos.size() * sizeof(float)), b.Pos.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, b.Buffers[1]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.Nrm.size() * sizeof(float)), b.Nrm.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, b.Buffers[2]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.Col.size()), b.Col.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.Buffers[3]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.Idx.size() * sizeof(unsigned)),
               b.Idx.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  // The buffers hold them now.
  std::vector<float>().swap(b.Pos);
  std::vector<float>().swap(b.Nrm);
  std::vector<unsigned char>().swap(b.Col);
  std::vector<unsigned>().swap(b.Idx);
}

// On failure Ready_ is false and Render and the destructor then do nothing.
bool TGLRenderer::Initialize(QString* error) {
  if (!initializeOpenGLFunctions()) {
    if (error) *error = "the OpenGL 2.0 functions are not available";
    Ready_ = false;
    return false;
  }
  Ready_ = true;
  // Read once here so Render needs no per-frame query of the renderer string.
  Software_ = SoftwareOpenGL();
  return true;
}

// A lit white sphere of d x d texels with a round alpha edge, tinted by each sprite's colour.
// Each diameter has its own, drawn one texel to a pixel: no filtering, the cheapest way for
// a software renderer, and sharp.
unsigned TGLRenderer::SpriteTexture(int d) {
  // operator[] inserts a zero id for a new diameter, and zero marks a texture not yet made.
  unsigned& id = SpriteTextures_[d];
  if (id) return id;
  std::vector<unsigned char> tex(static_cast<size_t>(d * d * 4));
  const double l[3] = {-0.33, 0.42, 0.84};  // from the upper left, towards the viewer
  constexpr int kSub = 4;                   // samples per texel and axis, for the edge
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      double shade = 0, cover = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          // u and v map each subsample into [-1, 1] across the texture with v pointing up; for d =
          // 4 the first subsample of texel (0, 0) is at (-0.9375, 0.9375), r2 about 1.76, so it
          // adds no coverage.
          const double u = (x + (sx + 0.5) / kSub) / d * 2 - 1,
                       v = 1 - (y + (sy + 0.5) / kSub) / d * 2;
          const double r2 = u * u + v * v;
          if (r2 > 1) continue;
          const double w = std::sqrt(1 - r2);
          // A Lambert term against l over a floor of 0.38, capped at 1; at the centre (0, 0, 1) it
          // is 0.38 + 0.7 x 0.84 = 0.968.
          shade += std::min(1.0, 0.38 + 0.7 * std::max(0.0, u * l[0] + v * l[1] + w * l[2]));
          cover += 1;
        }
      unsigned char* t = &tex[static_cast<size_t>((y * d + x) * 4)];
      // Grey only, so GL_MODULATE tints it by each sprite's colour; texels with no coverage are
      // white but get alpha 0.
      t[0] = t[1] = t[2] = static_cast<unsigned char>(cover > 0 ? 255 * shade / cover : 255);
      // Alpha is the covered share of the 16 subsamples, e.g. 8 covered gives 128.
      t[3] = static_cast<unsigned char>(std::lround(255 * cover / (kSub * kSub)));
    }
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, d, d, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.data());
  // Puts back the GL default unpack alignment for later uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return id;
}

// Sprites draw from client memory; each run binds the texture of its diameter and sets the point
// size to it, so one texel lands on one pixel. Lighting is off because the shading is in the
// texture, and it is turned back on at the end as the other draws expect.
void TGLRenderer::DrawSprites(const TBatch& b) {
  if (b.SpriteRuns.empty()) return;
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_POINT_SPRITE);
  glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
  glEnable(GL_ALPHA_TEST);
  // The alpha test drops the texels outside the disc: at 0.5 for opaque batches, which draw before
  // blending is on, and at 0.02 for transparent ones so their soft edges blend.
  glAlphaFunc(GL_GREATER, b.Transparent ? 0.02f : 0.5f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, b.SpritePos.data());
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, b.SpriteCol.data());
  for (const auto& r : b.SpriteRuns) {
    glBindTexture(GL_TEXTURE_2D, SpriteTexture(static_cast<int>(r.Width)));
    glPointSize(r.Width);
    glDrawArrays(GL_POINTS, static_cast<GLint>(r.First), static_cast<GLsizei>(r.Count));
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_POINT_SPRITE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
}

// Copies only what decides which spheres lie on screen, so Render can compare the window a batch
// was built for with the current one; Scale is compared on its own.
TGLRenderer::TViewWindow TGLRenderer::TViewWindow::Of(const TProjection& proj) {
  TViewWindow w;
  std::copy(&proj.Rot[0][0], &proj.Rot[0][0] + 9, &w.Rot[0][0]);
  std::copy(proj.Center, proj.Center + 3, w.Center);
  w.DepthFactor = proj.DepthFactor;
  w.ScreenX = proj.ScreenX;
  w.ScreenY = proj.ScreenY;
  w.Width = proj.Width;
  w.Height = proj.Height;
  return w;
}

// Frees the old GL buffers before resetting the batch so their ids are not lost, and records the
// revisions and scale that Render compares to decide on a rebuild.
void TGLRenderer::Build(TBatch& b, const TChartSeries& s, const TProjection& proj) {
  ++Rebuilds_;
  Free(b);
  b = TBatch{};
  b.DataRev = s.DataRevision();
  b.StyleRev = s.StyleRevision();
  const double scale = proj.Scale;
  b.Scale = scale;
  b.Window = TViewWindow::Of(proj);
  const TSeriesPrimitives prim = Decompose(s, scale);
  b.Planes = SummarizePlanes(prim);
  b.OnTop = prim.OnTop;
  b.Transparent = prim.Transparent;
  // With no mesh faces, the triangles left come from arrowhead cones and spheres, which
  // DrawTriangles lights on one side and Render culls in two passes when transparent.
  b.Closed = prim.Mesh.Faces.empty();  // spheres and cones
  // Returns the index of the vertex just added.
  auto vertex = [&b](const double p[3], const double n[3], TRgba c) {
    b.Pos.insert(b.Pos.end(),
                 {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
    b.Nrm.insert(b.Nrm.end(),
                 {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])});
    PushColor(b.Col, c);
    return static_cast<unsigned>(b.Pos.size() / 3 - 1);
  };
  // Consecutive segments of the same width and style share a run, and widths under 1 become 1;
  // widths 1, 1, 2 give runs {0, 4, 1} and {4, 2, 2}.
  auto line = [&b](const double p[3], const double q[3], TRgba c, float width, TPenStyle style) {
    const float w = std::max(1.0f, width);
    const int st = static_cast<int>(style);
    if (b.Runs.empty() || b.Runs.back().Width != w || b.Runs.back().Style != st)
      b.Runs.push_back({static_cast<unsigned>(b.LinePos.size() / 3), 0, w, st});
    b.LinePos.insert(b.LinePos.end(), {static_cast<float>(p[0]), static_cast<float>(p[1]),
                                       static_cast<float>(p[2]), static_cast<float>(q[0]),
                                       static_cast<float>(q[1]), static_cast<float>(q[2])});
    PushColor(b.LineCol, c);
    PushColor(b.LineCol, c);
    b.Runs.back().Count += 2;
  };

  // Faces: a height field shares its vertices, with normals averaged over the faces around
  // them; other faces are flat, in the colour of their first corner.
  const TPrimMesh& m = prim.Mesh;
  // b was just reset, so in a smooth mesh the vertices go in first and in mesh order, and the face
  // corner indices f.V serve directly as batch indices.
  std::vector<double> nsum(m.Smooth ? 3 * m.Vertices.size() : 0, 0.0);
  if (m.Smooth)
    for (size_t i = 0; i < m.Vertices.size(); ++i) {
      const double zero[3] = {0, 0, 0};
      // Normals start at zero and are filled in after the faces.
      vertex(m.Vertices[i].data(), zero, m.Colors[i]);
    }
  for (const auto& f : m.Faces) {
    const double* v[4];
    for (unsigned k = 0; k < f.Count; ++k) v[k] = m.Vertices[f.V[k]].data();
    // The normal is the cross product of the diagonals v0 to v2 and v1 to the last corner (for a
    // triangle, v1 to v2); its length is twice the face area, so smooth normals are weighted by
    // area.
    const double u[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
    const double* last = v[f.Count - 1];
    const double w[3] = {last[0] - v[1][0], last[1] - v[1][1], last[2] - v[1][2]};
    double nn[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                    u[0] * w[1] - u[1] * w[0]};
    unsigned id[4];
    if (m.Smooth) {
      for (unsigned k = 0; k < f.Count; ++k) {
        id[k] = f.V[k];
        for (int j = 0; j < 3; ++j) nsum[3 * id[k] + static_cast<size_t>(j)] += nn[j];
      }
    } else {
      Normalize(nn);
      // Flat faces get their own vertices so neighbouring faces do not share normals.
      for (unsigned k = 0; k < f.Count; ++k) id[k] = vertex(v[k], nn, m.Colors[f.V[0]]);
    }
    // A quad is split along corners 0 and 2 into (0, 1, 2) and (0, 2, 3).
    b.Idx.insert(b.Idx.end(), {id[0], id[1], id[2]});
    if (f.Count == 4) b.Idx.insert(b.Idx.end(), {id[0], id[2], id[3]});
  }
  // nsum exists only for smooth meshes, whose vertices are first in Nrm, so index i matches in
  // both arrays.
  for (size_t i = 0; i < nsum.size(); i += 3) {
    double n[3] = {nsum[i], nsum[i + 1], nsum[i + 2]};
    Normalize(n);
    for (int j = 0; j < 3; ++j) b.Nrm[i + static_cast<size_t>(j)] = static_cast<float>(n[j]);
  }
  // Render uses this to turn off antialiasing of these lines on software GL.
  b.SurfaceLines = m.Pen.Drawn;
  if (m.Pen.Drawn)
    for (const auto& e : m.Edges)
      line(m.Vertices[e[0]].data(), m.Vertices[e[1]].data(), m.Pen.Color, m.Pen.Width, m.Pen.Style);

  // Pen segments; a shaft stops short of its arrowheads, sized in pixels at this zoom.
  for (const TPrimSegment& g : prim.Segments) {
    // Head sizes are in pixels and are divided by scale into chart units; with len 10, scale 2 and
    // HeadB 8, the head is min(4, 4.5) = 4 and tb = 1 - 0.8 x 4 / 10 = 0.68.
    const double d[3] = {g.B[0] - g.A[0], g.B[1] - g.A[1], g.B[2] - g.A[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double ta = 0, tb = 1;
    if (len > 1e-12) {
      if (g.HeadB > 0) tb = 1 - 0.8 * std::min(g.HeadB / scale, 0.45 * len) / len;
      if (g.HeadA > 0) ta = 0.8 * std::min(g.HeadA / scale, 0.45 * len) / len;
    }
    if (tb <= ta) continue;
    const double p[3] = {g.A[0] + d[0] * ta, g.A[1] + d[1] * ta, g.A[2] + d[2] * ta};
    const double q[3] = {g.A[0] + d[0] * tb, g.A[1] + d[1] * tb, g.A[2] + d[2] * tb};
    line(p, q, g.Color, g.Width, g.Style);
  }

  // Arrowheads: cones.
  for (const TPrimArrowhead& h : prim.Arrowheads) {
    // The negated comparison also skips a NaN shaft.
    if (!(h.Shaft > 1e-12)) continue;
    // The head is at most 45% of the shaft and its half-width at most 70% of the head's length.
    const double hl = std::min(h.Length / scale, 0.45 * h.Shaft);
    const double hw = std::min(h.HalfWidth / scale, 0.7 * hl);
    const double* ax = h.Dir;
    double p1[3] = {1, 0, 0};
    // The helper axis is swapped when Dir is nearly along x, so the cross product is not near
    // zero; u is then normalized and v = Dir x u.
    if (std::fabs(ax[0]) > 0.9) p1[0] = 0, p1[1] = 1;
    double u[3] = {ax[1] * p1[2] - ax[2] * p1[1], ax[2] * p1[0] - ax[0] * p1[2],
                   ax[0] * p1[1] - ax[1] * p1[0]};
    Normalize(u);
    const double v[3] = {ax[1] * u[2] - ax[2] * u[1], ax[2] * u[0] - ax[0] * u[2],
                         ax[0] * u[1] - ax[1] * u[0]};
    // Sides enough for a round outline: up to 6.5 pixels' radius, 8 sides stay within half a
    // pixel of the circle.
    const int n = h.HalfWidth <= 6.5f ? 8 : 16;
    // The tip and the base centre get one vertex each; every rim point is added twice, once with
    // the slanted side normal and once with the base normal facing back.
    const unsigned tipId = vertex(h.Tip, ax, h.Color);
    const double bc[3] = {h.Tip[0] - ax[0] * hl, h.Tip[1] - ax[1] * hl, h.Tip[2] - ax[2] * hl};
    const double back[3] = {-ax[0], -ax[1], -ax[2]};
    const unsigned centreId = vertex(bc, back, h.Color);
    unsigned first = 0;
    // k runs to n so the last rim point closes the ring; first keeps the previous side vertex, and
    // since its base twin was added right after it, first + 1 is that twin; each step adds one
    // side and one base triangle.
    for (int k = 0; k <= n; ++k) {
      const double th = 2 * kPi * k / n;
      const double rd[3] = {std::cos(th) * u[0] + std::sin(th) * v[0],
                            std::cos(th) * u[1] + std::sin(th) * v[1],
                            std::cos(th) * u[2] + std::sin(th) * v[2]};
      // rd x hl + ax x hw is at right angles to the slant from rim to tip (ax x hl - rd x hw) when
      // ax is a unit vector at right angles to rd.
      double nn[3] = {rd[0] * hl + ax[0] * hw, rd[1] * hl + ax[1] * hw, rd[2] * hl + ax[2] * hw};
      Normalize(nn);
      const double rim[3] = {bc[0] + hw * rd[0], bc[1] + hw * rd[1], bc[2] + hw * rd[2]};
      const unsigned id = vertex(rim, nn, h.Color);
      const unsigned idb = vertex(rim, back, h.Color);
      if (k > 0) b.Idx.insert(b.Idx.end(), {tipId, first, id, centreId, idb, first + 1});
      first = id;
    }
  }

  // Markers in pixels.
  b.MarkSize = 2 * prim.MarkerSize;
  // MarkSize is twice MarkerSize, a point diameter in pixels for glPointSize; round markers get
  // GL_POINT_SMOOTH when drawn.
  b.MarkRound = prim.MarkerShape == TPointerStyle::psCircle;
  for (const TPrimMarker& k : prim.Markers) {
    b.MarkPos.insert(b.MarkPos.end(), {static_cast<float>(k.P[0]), static_cast<float>(k.P[1]),
                                       static_cast<float>(k.P[2])});
    PushColor(b.MarkCol, k.Fill);
  }

  // Spheres go after faces and cones, so their indices follow those in Idx.
  AddSpheres(b, prim.Spheres, proj);

  // Centre of the geometry, for ordering transparent series.
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  // The box covers every triangle vertex; it stays at the origin when there are none, and any
  // becomes true after the first vertex's third coordinate.
  bool any = false;
  for (size_t k = 0; k + 2 < b.Pos.size(); k += 3)
    for (int j = 0; j < 3; ++j) {
      const double v = b.Pos[k + static_cast<size_t>(j)];
      lo[j] = any ? std::min(lo[j], v) : v;
      hi[j] = any ? std::max(hi[j], v) : v;
      if (j == 2) any = true;
    }
  for (int j = 0; j < 3; ++j) b.Centre[j] = 0.5 * (lo[j] + hi[j]);
  // Upload empties the triangle and line arrays; sprite and marker arrays stay for the client-side
  // draws.
  Upload(b);
}

// Spheres are tessellated as fine as their size on screen needs; those only a few pixels
// across are shaded point sprites, one run per diameter. Zooming in on a large lattice makes
// thousands of spheres large, and their vertices would cost seconds and gigabytes. So the
// spheres that lie wholly outside the view are left out (the batch is then built again when
// the view changes), and the rest stay within a budget of vertices: beyond it the finest
// detail comes down a level at a time.
void TGLRenderer::AddSpheres(TBatch& b, const std::vector<TPrimSphere>& spheres,
                             const TProjection& proj) {
  constexpr size_t kVertexBudget = size_t{1} << 19;  // about 14 MB of vertex data
  const double scale = proj.Scale;
  // Depth is scaled before the rotation, so a DepthFactor above 1 can widen a sphere on screen;
  // the reach test uses it as a bound.
  const double stretch = std::max(1.0, proj.DepthFactor);  // depth is scaled before the turn
  std::map<int, std::vector<const TPrimSphere*>> sprites;
  std::vector<std::pair<const TPrimSphere*, int>> solid;  // with the level its size asks for
  size_t perLevel[5] = {0, 0, 0, 0, 0};
  for (const TPrimSphere& sp : spheres) {
    const double r = sp.R;
    if (r * scale < 6) {
      // Diameter in whole pixels, at least 1; r x scale = 2.4 gives lround(4.8) = 5.
      sprites[std::max(1, static_cast<int>(std::lround(2 * r * scale)))].push_back(&sp);
      continue;
    }
    const auto at = proj.Project(sp.C[0], sp.C[1], sp.C[2]);
    // A sphere wholly off screen sets LeftOut, which makes Render rebuild the batch whenever the
    // view window changes.
    const double reach = r * scale * stretch + 2;  // and a margin for the edge
    if (at[0] + reach < 0 || at[0] - reach > proj.Width || at[1] + reach < 0 ||
        at[1] - reach > proj.Height) {
      b.LeftOut = true;
      continue;
    }
    const int level = SphereLevel(r * scale);
    solid.push_back({&sp, level});
    ++perLevel[level];
  }
  // Levels above finest are counted at finest, giving the total vertices and indices of all solid
  // spheres for that cap.
  const auto cost = [&perLevel](int finest, size_t& vertices, size_t& indices) {
    vertices = indices = 0;
    for (int level = 0; level < 5; ++level) {
      const TUnitSphere& us = UnitSphere(std::min(level, finest));
      vertices += perLevel[level] * (us.V.size() / 3);
      indices += perLevel[level] * us.I.size();
    }
  };
  // The loop lowers finest one level at a time while over budget, and stops at level 0 even if
  // still over.
  int finest = 4;
  size_t vertices = 0, indices = 0;
  cost(finest, vertices, indices);
  while (finest > 0 && vertices > kVertexBudget) cost(--finest, vertices, indices);
  // Reserving the counted sizes avoids repeated regrowth of large arrays.
  b.Pos.reserve(b.Pos.size() + 3 * vertices);
  b.Nrm.reserve(b.Nrm.size() + 3 * vertices);
  b.Col.reserve(b.Col.size() + 4 * vertices);
  b.Idx.reserve(b.Idx.size() + indices);
  for (const auto& [sp, level] : solid) {
    const TUnitSphere& us = UnitSphere(std::min(level, finest));
    const unsigned base = static_cast<unsigned>(b.Pos.size() / 3);
    for (size_t k = 0; k < us.V.size(); ++k) {
      // k % 3 picks the axis of each coordinate; the unit-sphere position is copied unchanged as
      // the normal.
      b.Pos.push_back(static_cast<float>(sp->C[k % 3] + sp->R * us.V[k]));
      b.Nrm.push_back(us.V[k]);
    }
    for (size_t k = 0; k < us.V.size(); k += 3) PushColor(b.Col, sp->Fill);
    for (const unsigned id : us.I) b.Idx.push_back(base + id);
  }
  // std::map yields diameters in ascending order, one run per diameter, with First counted in
  // points.
  for (const auto& [diameter, list] : sprites) {
    b.SpriteRuns.push_back({static_cast<unsigned>(b.SpritePos.size() / 3),
                            static_cast<unsigned>(list.size()), static_cast<float>(diameter), 0});
    for (const TPrimSphere* sp : list) {
      b.SpritePos.insert(b.SpritePos.end(),
                         {static_cast<float>(sp->C[0]), static_cast<float>(sp->C[1]),
                          static_cast<float>(sp->C[2])});
      PushColor(b.SpriteCol, sp->Fill);
    }
  }
}

void TGLRenderer::DrawTriangles(const TBatch& b) {
  if (b.IndexCount == 0) return;
  // Closed shapes are only seen from outside: light one side, which is half the work.
  // Surfaces are lit on both sides, without highlights.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, b.Closed ? GL_FALSE : GL_TRUE);
  // The specular material set here also stays in effect for whatever is drawn next.
  const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, b.Closed ? white : black);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, b.Buffers[0]);
  glVertexPointer(3, GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, b.Buffers[1]);
  glNormalPointer(GL_FLOAT, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, b.Buffers[2]);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.Buffers[3]);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.IndexCount), GL_UNSIGNED_INT, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  Triangles_ += b.IndexCount / 3;
}

// With halo > 0 every line is drawn in white, widened by 2 x halo and never stippled, and markers
// are skipped; Render uses this to outline lines that are on top.
void TGLRenderer::DrawLinesAndMarks(const TBatch& b, bool antialias, float halo) {
  glDisable(GL_LIGHTING);
  glEnableClientState(GL_VERTEX_ARRAY);
  if (halo > 0) {
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
  } else {
    glEnableClientState(GL_COLOR_ARRAY);
  }
  if (!b.Runs.empty()) {
    if (antialias) glEnable(GL_LINE_SMOOTH);
    glBindBuffer(GL_ARRAY_BUFFER, b.LineBuffers[0]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, b.LineBuffers[1]);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    // The vertex and colour pointers keep the buffers bound when they were set, so unbinding here
    // is safe and leaves buffer 0 for the markers' client-side pointers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (const auto& r : b.Runs) {
      glLineWidth(r.Width + 2 * halo);
      const auto style = static_cast<TPenStyle>(r.Style);
      if (halo > 0) {
        glDisable(GL_LINE_STIPPLE);
      } else if (style == TPenStyle::psDash || style == TPenStyle::psDot ||
                 style == TPenStyle::psDashDot) {
        glEnable(GL_LINE_STIPPLE);
        // The stipple factor grows with half the width, at least 1, so dashes lengthen on thick
        // lines: width 5 gives factor 2.
        glLineStipple(
            std::max(1, static_cast<int>(r.Width / 2)),
            style == TPenStyle::psDash ? 0x0FFF : (style == TPenStyle::psDot ? 0x3333 : 0x27FF));
      } else {
        glDisable(GL_LINE_STIPPLE);
      }
      glDrawArrays(GL_LINES, static_cast<GLint>(r.First), static_cast<GLsizei>(r.Count));
    }
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_LINE_SMOOTH);
  }
  // Markers draw from client memory and only in the plain pass.
  if (!b.MarkPos.empty() && halo == 0) {
    if (b.MarkRound) glEnable(GL_POINT_SMOOTH);
    glPointSize(std::max(1.0f, b.MarkSize));
    glVertexPointer(3, GL_FLOAT, 0, b.MarkPos.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, b.MarkCol.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(b.MarkPos.size() / 3));
    glDisable(GL_POINT_SMOOTH);
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glEnable(GL_LIGHTING);
}

// Does nothing until Initialize has succeeded; Triangles_ counts the triangles drawn in this frame
// only.
void TGLRenderer::Render(const TChart& chart, int width, int height) {
  if (!Ready_) return;
  Triangles_ = 0;
  const TProjection proj = TProjection::ForChart(chart, width, height);
  const TTeeOpenGL& gl = chart.OpenGL();

  glViewport(0, 0, width, height);
  const QColor back = ToQColor(chart.BackColor());
  glClearColor(static_cast<float>(back.redF()), static_cast<float>(back.greenF()),
               static_cast<float>(back.blueF()), 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(0);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  // The projection below turns y downwards, which mirrors the winding on screen.
  glFrontFace(GL_CW);

  // Chart axes to pixels: x right, y down, depth away from the viewer.
  double lo[3], hi[3];
  // span is the largest axis range; the depth range of 50 x span x scale pixels, at least 1, keeps
  // the turned scene between the clip planes.
  for (int k = 0; k < 3; ++k) chart.AxisRange(k, lo[k], hi[k]);
  double span = 0;
  for (int k = 0; k < 3; ++k) span = std::max(span, hi[k] - lo[k]);
  const double s = proj.Scale;
  const double far = std::max(1.0, 50 * span * s);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Top at 0 and bottom at height makes y grow downwards in pixels.
  glOrtho(0, width, height, 0, -far, far);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  // Lights in eye space: a grey light from the viewer's upper left.
  const float amb = static_cast<float>(std::clamp(gl.AmbientLight / 100.0 + 0.3, 0.0, 1.0));
  // AmbientLight is taken as a percentage plus 0.3, clamped to [0, 1]: 20 gives 0.5.
  const float ambient[4] = {amb, amb, amb, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  // The default for this frame; DrawTriangles sets it again for each batch.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  const TGLLight* lights[3] = {&gl.Light0, &gl.Light1, &gl.Light2};
  for (int i = 0; i < 3; ++i) {
    const GLenum id = static_cast<GLenum>(GL_LIGHT0 + i);
    if (!lights[i]->Visible) {
      glDisable(id);
      continue;
    }
    const QColor c = ToQColor(lights[i]->Color);
    // Diffuse is the light's colour brightened by 40% and clamped at 1 per channel.
    const float f = 1.4f;
    const float diffuse[4] = {std::min(1.0f, static_cast<float>(c.redF()) * f),
                              std::min(1.0f, static_cast<float>(c.greenF()) * f),
                              std::min(1.0f, static_cast<float>(c.blueF()) * f), 1};
    const float specular[4] = {0.35f, 0.35f, 0.35f, 1};
    const float zero[4] = {0, 0, 0, 1};
    // w = 0 makes a directional light; the model-view is still the identity here, so the direction
    // is in eye space. Light 0 comes from the upper left towards the viewer; lights 1 and 2 share
    // another direction.
    float pos[4] = {-0.35f, -0.45f, 1.0f, 0};
    if (i > 0) pos[0] = 0.5f, pos[1] = 0.3f, pos[2] = 1.0f;
    glLightfv(id, GL_POSITION, pos);
    glLightfv(id, GL_DIFFUSE, diffuse);
    glLightfv(id, GL_SPECULAR, specular);
    glLightfv(id, GL_AMBIENT, zero);
    glEnable(id);
  }
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  const float white[4] = {1, 1, 1, 1};
  // Shininess in 0..1 is mapped to the GL exponent 0..128.
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
              static_cast<float>(std::clamp(gl.Shininess, 0.0, 1.0) * 128));
  glEnable(GL_RESCALE_NORMAL);  // unit normals, uniform scale
  glShadeModel(GL_SMOOTH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (gl.Antialias) glEnable(GL_MULTISAMPLE);

  // Column-major: screen x = s(Rot row 0 . p) + ScreenX, screen y = -s(Rot row 1 . p) + ScreenY,
  // depth = -s(Rot row 2 . p). With the scale and translation below, a point p goes through M
  // diag(1, 1, DepthFactor)(p - Center).
  const double m[16] = {s * proj.Rot[0][0],
                        -s * proj.Rot[1][0],
                        -s * proj.Rot[2][0],
                        0,
                        s * proj.Rot[0][1],
                        -s * proj.Rot[1][1],
                        -s * proj.Rot[2][1],
                        0,
                        s * proj.Rot[0][2],
                        -s * proj.Rot[1][2],
                        -s * proj.Rot[2][2],
                        0,
                        proj.ScreenX,
                        proj.ScreenY,
                        0,
                        1};
  glLoadMatrixd(m);
  glScaled(1, 1, proj.DepthFactor);
  if (proj.DepthFactor != 1) glEnable(GL_NORMALIZE);  // the scale is no longer uniform
  glTranslated(-proj.Center[0], -proj.Center[1], -proj.Center[2]);

  // Bring the cache up to date; series that are gone are dropped.
  for (auto& [k, b] : Cache_) b.Used = false;
  // Every batch is first marked unused, and each active series is then looked up by pointer in
  // Cache_, so the loop below finds which batches to keep.
  std::vector<std::pair<const TChartSeries*, TBatch*>> live;
  const TViewWindow window = TViewWindow::Of(proj);
  for (const TChartSeries* sr : chart.Series()) {
    if (!sr->Active()) continue;
    TBatch& b = Cache_[sr];
    // The view window matters only for batches that left spheres out; any other batch is reused
    // until its data, style or scale changes.
    if (b.DataRev != sr->DataRevision() || b.StyleRev != sr->StyleRevision() || b.Scale != s ||
        (b.LeftOut && !(b.Window == window)))
      Build(b, *sr, proj);
    b.Used = true;
    live.push_back({sr, &b});
  }
  // Batches of series that are gone or inactive are freed and erased.
  for (auto it = Cache_.begin(); it != Cache_.end();) {
    if (it->second.Used) {
      ++it;
    } else {
      Free(it->second);
      it = Cache_.erase(it);
    }
  }

  // Faces sit a little behind what lies on them, so that a line drawn in a face shows; of
  // faces that share a plane, those a later series covers sit further back.
  std::vector<const TPlaneSummary*> planes;
  for (auto& [sr, b] : live) planes.push_back(&b->Planes);
  // Ranks come back in the order of live, so index i matches the series at live[i].
  const TCoplanarRanks ranks = RankCoplanar(planes, span);
  for (size_t i = 0; i < live.size(); ++i) live[i].second->FaceRank = ranks.FaceRank[i];
  glEnable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);  // opaque geometry needs no blending
  for (auto& [sr, b] : live)
    if (!b->Transparent && !b->OnTop) {
      // The slope term only where a later face covers this one: on a face seen edge-on it
      // would push the face past the far plane.
      glPolygonOffset(static_cast<float>(b->FaceRank), static_cast<float>(1 + 2 * b->FaceRank));
      DrawTriangles(*b);
      DrawSprites(*b);
    }
  // Transparent faces drawn later get units 1 only, no slope term.
  glPolygonOffset(0, 1);
  glEnable(GL_BLEND);
  // Lines and markers come after all opaque faces, with blending on; on software GL, antialiasing
  // is off for batches with surface lines.
  for (auto& [sr, b] : live)
    if (!b->OnTop) DrawLinesAndMarks(*b, gl.Antialias && !(Software_ && b->SurfaceLines));
  // Transparent series far to near, without writing depth; back faces first.
  std::vector<std::pair<double, TBatch*>> glass;
  // Only transparent batches with triangles or sprites take part; stable_sort on descending view
  // depth of the centre keeps series order for ties.
  for (auto& [sr, b] : live)
    if (b->Transparent && (b->IndexCount > 0 || !b->SpriteRuns.empty()))
      glass.push_back({proj.RotateToView(b->Centre[0], b->Centre[1], b->Centre[2])[2], b});
  std::stable_sort(glass.begin(), glass.end(),
                   [](const auto& a, const auto& c) { return a.first > c.first; });
  glDepthMask(GL_FALSE);
  for (auto& [d, b] : glass) {
    // Closed shapes draw their back faces first, culling the front, then their front faces, so the
    // near side blends over the far side without depth writes.
    if (b->Closed) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      DrawTriangles(*b);
      glCullFace(GL_BACK);
      DrawTriangles(*b);
      glDisable(GL_CULL_FACE);
    } else {
      DrawTriangles(*b);
    }
    DrawSprites(*b);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Series on top: over everything drawn so far, without the depth test. First the white
  // halos of their lines, then the arrows themselves; their heads are closed cones, of which
  // only the faces turned to the viewer are drawn.
  if (std::any_of(live.begin(), live.end(), [](const auto& e) { return e.second->OnTop; })) {
    // On-top series get halos first, then triangles culled to the faces turned to the viewer, then
    // their own lines and markers.
    glDisable(GL_DEPTH_TEST);
    for (auto& [sr, b] : live)
      if (b->OnTop) DrawLinesAndMarks(*b, gl.Antialias, HaloWidth);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (auto& [sr, b] : live)
      if (b->OnTop) {
        DrawTriangles(*b);
        DrawLinesAndMarks(*b, gl.Antialias);
      }
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
  }

  // Leave a plain state for QPainter on top.
  glDisable(GL_LIGHTING);
  // Puts back the default front face and identity matrices so later QPainter drawing starts from a
  // known state.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_RESCALE_NORMAL);
  glDisable(GL_NORMALIZE);
  glFrontFace(GL_CCW);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace korvex
