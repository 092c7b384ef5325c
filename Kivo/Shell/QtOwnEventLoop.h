#pragma once
// While one lives, a Qt application made runs Qt's own event loop on its main thread instead of
// GLib's default main context. libatspi ties the connection it opens to each app to that default
// context, from whichever thread reads the app's menus, and moves it there again at each call: a
// main thread running the context would dispatch the connection while a worker waits on it, and
// the moves race with it until libatspi loops for good with the reader's lock held.
namespace kivo {

class QtOwnEventLoop {
public:
    QtOwnEventLoop();
    // Programs Kivo starts keep their own choice.
    ~QtOwnEventLoop();
    QtOwnEventLoop(const QtOwnEventLoop&) = delete;
    QtOwnEventLoop& operator=(const QtOwnEventLoop&) = delete;

private:
    bool set_ = false;
};

} // namespace kivo
