// Linked into a window program built for the start-up figure: when NUMORA_EXIT_ON_FIRST_PAINT is
// set, the program ends as soon as its first top-level window has been painted, so that timing
// the process from outside gives the time from start to the window shown.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

// Watches every event of the application for the first paint of a top-level window. The paint
// itself runs to its end (children included, as they are painted in the same pass) before the
// queued exit is reached.
class FirstPaintExit final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget != nullptr && widget->isWindow()) {
        seen_ = true;
        QMetaObject::invokeMethod(
            this, [] { Exit(0); }, Qt::QueuedConnection);
      }
    }
    return false;
  }

  // Ends at once: the teardown of the window is not part of the start-up.
  static void Exit(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
  }

 private:
  bool seen_ = false;
};

void WatchFirstPaint() {
  if (std::getenv("NUMORA_EXIT_ON_FIRST_PAINT") == nullptr) {
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new FirstPaintExit(app));
  // A window that is never painted must not leave the benchmark waiting.
  QTimer::singleShot(20000, app, [] { FirstPaintExit::Exit(3); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)
