/*
 * Shows a chart in a widget, drawn one of two ways: by the canvas renderer in the widget's own
 * paint event, or by an OpenGL child widget laid over the whole view. The chart's OpenGL option
 * decides which one, and the switch is queued to the event loop instead of being made in the
 * middle of a drawing. Starting OpenGL first runs a probe, which SetOpenGLProbe can replace. A
 * failure, whether from the probe or from the child's initialization, marks OpenGL as refused
 * until the option is turned off, and a red message is then written over the canvas picture. Every
 * drawing is framed by BeginChartDraw and EndChartDraw, which run the chart's draw hooks. Mouse
 * drags turn, shift or deepen the view according to DragMode, and saving, copying and grabbing a
 * picture reuse the same renderers.
 */
#include "chart/view/ChartView.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QMetaObject>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QSaveFile>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include "chart/Projection.h"
#include "chart/view/CanvasRenderer.h"
#include "chart/view/ChartLabels.h"
#include "chart/view/GLChartWidget.h"
#include "chart/view/GLRenderer.h"

namespace korvex {

namespace {

// Empty until SetOpenGLProbe is called; StartOpenGL then falls back to DefaultProbe.
TChartView::TOpenGLProbe& Probe() {
  static TChartView::TOpenGLProbe probe;
  return probe;
}

// Multisampling found usable by the last check (see ChartSamples).
int& ProbedSamples() {
  // Written only when DefaultProbe succeeds, so with a custom probe it keeps its last value, 0 at
  // first.
  static int samples = 0;
  return samples;
}

// Asks for a 2.1 compatibility context with a 24-bit depth buffer. The probe asks for 0 samples;
// the widget asks for the probed count when the chart's OpenGL antialias option is on.
QSurfaceFormat ChartGLFormat(int samples) {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setVersion(2, 1);
  f.setProfile(QSurfaceFormat::CompatibilityProfile);
  f.setDepthBufferSize(24);
  f.setSamples(samples);
  return f;
}

// Can this process draw with the fixed-function OpenGL the renderer uses?
bool DefaultProbe(QString& reason) {
  QOpenGLContext ctx;
  ctx.setFormat(ChartGLFormat(0));
  if (!ctx.create()) {
    reason = "no OpenGL context could be created";
    return false;
  }
  const QSurfaceFormat got = ctx.format();
  // A core context of 3.2 or later is refused even though its version is higher. For example, a
  // 4.5 core context fails here, while a 4.5 compatibility context goes on to the next check.
  if (got.profile() == QSurfaceFormat::CoreProfile &&
      (got.majorVersion() > 3 || (got.majorVersion() == 3 && got.minorVersion() >= 2))) {
    reason = "only a core-profile OpenGL context is available";
    return false;
  }
  if (got.majorVersion() < 2) {
    reason = QString("OpenGL %1.%2 is too old (2.0 is needed)")
                 .arg(got.majorVersion())
                 .arg(got.minorVersion());
    return false;
  }
  // ChartSamples is called with the context current, and making a context current needs a surface;
  // an offscreen surface of the context's own format serves.
  QOffscreenSurface surface;
  surface.setFormat(got);
  surface.create();
  if (!surface.isValid() || !ctx.makeCurrent(&surface)) {
    reason = "the OpenGL context could not be made current";
    return false;
  }
  ProbedSamples() = ChartSamples(true);
  ctx.doneCurrent();
  return true;
}

}  // namespace

void TChartView::SetOpenGLProbe(TOpenGLProbe probe) { Probe() = std::move(probe); }

TChartView::TChartView(TChart& chart, QWidget* parent)
    : QWidget(parent), Chart_(&chart), Canvas_(std::make_unique<TCanvasRenderer>()) {
  // The paint event covers every pixel, with the canvas picture or with white, so Qt need not
  // clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setToolTip(QString::fromStdString(chart.Hint));
  // Registers for ChartChanged and ChartDestroying. The destructor unregisters only while Chart_
  // is still set, because ChartDestroying clears it.
  Chart_->AddObserver(this);
  // Starts OpenGL at once when the chart already asks for it.
  SyncRenderer();
}

TChartView::~TChartView() {
  if (Chart_) Chart_->RemoveObserver(this);
}

void TChartView::ChartChanged(TChart&) {
  update();
  if (Gl_) Gl_->update();
  CheckRenderer();
}

// The OpenGL switch may have been turned in a batch of changes whose notification came
// earlier, so every drawing looks at it as well.
void TChartView::CheckRenderer() {
  if (!Chart_) return;
  const bool want = Chart_->OpenGL().Active();
  if (!want) {
    GlRefused_ = false;
    GlMessage_.clear();
  }
  // A switch is queued only when three things hold: the wanted renderer differs from the one in
  // use, OpenGL has not been refused, and no switch is already pending. For example, wanting
  // OpenGL after a failure does nothing until the option is turned off, which clears GlRefused_
  // above.
  if (want != (Gl_ != nullptr) && !(want && GlRefused_) && !SyncQueued_) {
    // Not in the middle of a scene: switch renderers when the event loop runs.
    SyncQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { SyncRenderer(); }, Qt::QueuedConnection);
  }
}

// The OpenGL child is dropped before Chart_ is cleared; the repaint then just fills the view with
// white.
void TChartView::ChartDestroying(TChart&) {
  StopOpenGL();
  Chart_ = nullptr;
  update();
}

void TChartView::SyncRenderer() {
  // Cleared first, so that a later CheckRenderer can queue another switch.
  SyncQueued_ = false;
  if (!Chart_) return;
  const bool want = Chart_->OpenGL().Active();
  // StartOpenGL may fail, and then GLFailed sets GlRefused_, which stops further attempts.
  if (want && !Gl_ && !GlRefused_) StartOpenGL();
  if (!want && Gl_) StopOpenGL();
  update();
}

void TChartView::StartOpenGL() {
  QString reason;
  const bool ok = Probe() ? Probe()(reason) : DefaultProbe(reason);
  if (!ok) {
    GLFailed(reason);
    return;
  }
  Gl_ = new TGLChartWidget(this);
  // The format is set before the child is shown; a QOpenGLWidget takes its format when it first
  // creates its context.
  Gl_->setFormat(ChartGLFormat(Chart_->OpenGL().Antialias ? ProbedSamples() : 0));
  // Mouse events pass through to the view, whose handlers do the dragging and clicking.
  Gl_->setAttribute(Qt::WA_TransparentForMouseEvents);
  Gl_->setGeometry(rect());
  // Queued, so GLFailed runs after the child's initializeGL has returned instead of inside it.
  connect(Gl_, &TGLChartWidget::Failure, this, &TChartView::GLFailed, Qt::QueuedConnection);
  Gl_->show();
}

void TChartView::StopOpenGL() {
  if (!Gl_) return;
  Gl_->hide();
  // Destruction is deferred to the event loop, but Gl_ is cleared now, so the next paintEvent
  // draws with the canvas.
  Gl_->deleteLater();
  Gl_ = nullptr;
}

// GlRefused_ keeps CheckRenderer and SyncRenderer from retrying OpenGL while the option stays on.
// The message is emitted, and paintEvent also draws it in red.
void TChartView::GLFailed(const QString& why) {
  StopOpenGL();
  GlRefused_ = true;
  GlMessage_ = QString("OpenGL could not be started (%1); the chart is drawn without it.").arg(why);
  emit OpenGLFailed(GlMessage_);
  update();
}

// Requires Chart_ to be set, and every caller checks this first. It must be paired with
// EndChartDraw around each rendering, so the hooks run inside the chart's BeginDraw and EndDraw
// bracket.
void TChartView::BeginChartDraw() {
  Chart_->BeginDraw();
  if (Chart_->OnBeforeDrawChart) Chart_->OnBeforeDrawChart(*Chart_);
}

void TChartView::EndChartDraw() {
  if (Chart_->OnAfterDraw) Chart_->OnAfterDraw(*Chart_);
  Chart_->EndDraw();
}

void TChartView::paintEvent(QPaintEvent*) {
  if (Gl_) return;  // the OpenGL child covers the view
  QPainter p(this);
  if (!Chart_) {
    p.fillRect(rect(), Qt::white);
    return;
  }
  // Looked at on each drawing, because the option may have changed without a notification of its
  // own.
  CheckRenderer();
  BeginChartDraw();
  Canvas_->Render(*Chart_, p, size());
  if (!GlMessage_.isEmpty()) {
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::red);
    p.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap,
               GlMessage_);
  }
  EndChartDraw();
  emit Drawn();
}

// Keeps the OpenGL child covering the whole view.
void TChartView::resizeEvent(QResizeEvent*) {
  if (Gl_) Gl_->setGeometry(rect());
}

// Always uses the canvas renderer, whatever the OpenGL state. The image is left white when there
// is no chart.
QImage TChartView::CanvasPicture(QSize size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  if (!Chart_) return img;
  QPainter p(&img);
  BeginChartDraw();
  Canvas_->Render(*Chart_, p, size);
  EndChartDraw();
  return img;
}

QImage TChartView::Picture() {
  // While OpenGL is on, the picture is the child's framebuffer, so it has the child's size and not
  // the requested one.
  if (Gl_) return Gl_->grabFramebuffer();
  return CanvasPicture(size());
}

bool TChartView::SavePicture(const QString& fileName, QString* why) {
  const auto fail = [&](const QString& reason) {
    if (why != nullptr)
      *why = QStringLiteral("The picture could not be saved to \"%1\": %2.").arg(fileName, reason);
    return false;
  };
  if (!Chart_) return fail(QStringLiteral("there is no chart"));
  // QSaveFile replaces the target only on commit, so a failed save leaves any existing file as it
  // was.
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
  // A name ending in .svg, in any case, gets SVG; every other name is written as PNG, whatever its
  // extension.
  if (fileName.endsWith(".svg", Qt::CaseInsensitive)) {
    BeginChartDraw();
    const QByteArray svg = Canvas_->RenderSvg(*Chart_, size()).toUtf8();
    EndChartDraw();
    if (f.write(svg) != svg.size()) return fail(f.errorString());
  } else {
    QImageWriter writer(&f, "PNG");
    if (!writer.write(Picture())) return fail(writer.errorString());
  }
  if (!f.commit()) return fail(f.errorString());
  return true;
}

void TChartView::CopyToClipboard() {
  if (QClipboard* c = QApplication::clipboard()) c->setImage(Picture());
}

void TChartView::mousePressEvent(QMouseEvent* e) {
  if (!Chart_ || e->button() != Qt::LeftButton) return;
  Pressed_ = true;
  PressPos_ = e->position().toPoint();
  // In rotate mode, the press is only remembered for click detection unless the rotate tool is
  // active and the view is 3-D. The other two modes always start a drag.
  if (DragMode == TDragMode::Rotate && !(Chart_->RotateTool().Active && Chart_->View3D())) return;
  Dragging_ = true;
  DragStart_ = e->position().toPoint();
  const TView3DOptions& o = Chart_->View3DOptions();
  DragRotation_ = o.Rotation();
  DragElevation_ = o.Elevation();
  // Depth mode keeps the starting Chart3DPercent in DragX_, as the base that vertical motion
  // changes.
  DragX_ = DragMode == TDragMode::Depth ? Chart_->Chart3DPercent : o.HorizOffset();
  DragY_ = o.VertOffset();
}

void TChartView::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() == Qt::NoButton && OnHover) OnHover(e->position().toPoint());
  if (!Dragging_ || !Chart_) return;
  // Each move applies the offset from the press point to the values saved at the press, so the
  // changes do not build up from one move to the next.
  const QPoint d = e->position().toPoint() - DragStart_;
  TView3DOptions& o = Chart_->View3DOptions();
  switch (DragMode) {
    case TDragMode::Rotate: {
      int r, el;
      RotateByDrag(DragRotation_, DragElevation_, d.x(), d.y(), r, el);
      o.SetRotation(r);
      o.SetElevation(el);
      break;
    }
    case TDragMode::Move:
      o.SetHorizOffset(DragX_ + d.x());
      o.SetVertOffset(DragY_ + d.y());
      break;
    case TDragMode::Depth:
      // Moving up is a negative d.y(), so dragging up 10 pixels from 100 gives 110.
      Chart_->SetChart3DPercent(DragX_ - d.y());
      break;
  }
}

void TChartView::mouseReleaseEvent(QMouseEvent* e) {
  Dragging_ = false;
  if (!Pressed_ || e->button() != Qt::LeftButton) return;
  Pressed_ = false;
  // A click is a press and release within a few pixels: a drag that turned the view is none.
  if ((e->position().toPoint() - PressPos_).manhattanLength() <= 3 && OnClick) OnClick(PressPos_);
}

void TChartView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (OnDblClick) OnDblClick();
  if (e->button() == Qt::LeftButton && OnDblClickAt) OnDblClickAt(e->position().toPoint());
}

void TChartView::wheelEvent(QWheelEvent* e) {
  if (OnMouseWheel) OnMouseWheel(e);
  // Ignored even after OnMouseWheel, so the event also goes on to the parent.
  e->ignore();  // the window sees the wheel too
}

// --- OpenGL child -----------------------------------------------------------------------

TGLChartWidget::TGLChartWidget(TChartView* view) : QOpenGLWidget(view), View_(view) {}

TGLChartWidget::~TGLChartWidget() {
  // The base class destroys the context, and its signal must not reach this half-gone widget.
  if (context()) disconnect(context(), nullptr, this, nullptr);
  ReleaseGL();
}

// The renderer's GL objects are freed with their own context current. Renderer_ is null
// afterwards, so a second call, such as the destructor's after aboutToBeDestroyed, does nothing.
void TGLChartWidget::ReleaseGL() {
  if (!Renderer_) return;
  makeCurrent();
  Renderer_.reset();
  doneCurrent();
}

// Called again with a new context when the widget has moved to another window (Qt may replace
// the context at other times too). The buffers and textures of the old context are gone with
// it, so each context gets a renderer of its own, freed while that context still exists; the
// renderer here is therefore always a new one.
void TGLChartWidget::initializeGL() {
  Renderer_ = std::make_unique<TGLRenderer>();
  QString why;
  if (!context() || !context()->isValid()) {
    why = "the OpenGL context is not valid";
  } else {
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGLChartWidget::ReleaseGL);
    if (Renderer_->Initialize(&why)) return;
  }
  // Failed_ makes paintGL draw nothing from now on; the queued Failure leads the view to remove
  // this widget.
  Failed_ = true;
  emit Failure(why);
}

void TGLChartWidget::paintGL() {
  TChart* chart = View_->Chart();
  if (Failed_ || !chart || !Renderer_) return;
  View_->CheckRenderer();
  View_->BeginChartDraw();
  // The GL renderer takes device pixels, while the overlay uses logical ones. For example, 400x300
  // at a ratio of 2 is rendered at 800x600, and the labels are laid out for 400x300.
  const qreal dpr = devicePixelRatioF();
  Renderer_->Render(*chart, static_cast<int>(width() * dpr), static_cast<int>(height() * dpr));
  {
    // Scoped, so the painter has finished before EndChartDraw runs the after-draw hook.
    QPainter p(this);
    const TProjection proj = TProjection::ForChart(*chart, width(), height());
    PaintOverlay(*chart, p, proj, size());
  }
  View_->EndChartDraw();
  emit View_->Drawn();
}

}  // namespace korvex
