// The main window on the display's own platform (xcb under Xvfb), with keys that travel the
// whole way a user's keys do: from the window through Qt's shortcut check to a control.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTest>
#include <QWindow>

#include "WindowFixture.h"
#include "chart/view/ChartView.h"
#include "ui/Lecture.h"
#include "ui/LecturePlayer.h"
#include "ui_TForm1.h"

namespace korvex {
namespace {

using NativeWindowTest = WindowFixture;

// Return in the open list of slides picks one while Qt still delivers that key to the window
// it went to. The first OpenGL chart of a window makes Qt replace the window's native window;
// a slide that switched OpenGL on there and then left Qt delivering the key to the window that
// had gone (a crash found by random clicks). The picked slide plays once the key is delivered.
TEST_F(NativeWindowTest, SlidePickedWithReturnInTheListMaySwitchOpenGLOn) {
  Ui::TForm1& f = form->Controls();
  {
    const QSignalBlocker quiet(f.CheckBoxGL);
    f.CheckBoxGL->setChecked(true);
    LoadLecture(ParseLecture({RecordSlide(QStringLiteral("OpenGL on"))}));
    f.CheckBoxGL->setChecked(false);
  }
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ASSERT_FALSE(form->ChartView2().UsingOpenGL());
  QWindow* const window = form->windowHandle();
  f.ComboBoxSteps->showPopup();
  QAbstractItemView& list = *f.ComboBoxSteps->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list.window()));
  list.setCurrentIndex(list.model()->index(0, 0));
  // The press alone: the window is gone once the slide has played.
  QTest::keyPress(window, Qt::Key_Return);
  QTRY_VERIFY(form->ChartView2().UsingOpenGL());
  EXPECT_TRUE(f.CheckBoxGL->isChecked());
  EXPECT_EQ(form->StatusText(), QStringLiteral(" OpenGL on"));
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

}  // namespace
}  // namespace korvex
