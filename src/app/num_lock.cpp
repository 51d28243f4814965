/*
 * Switches Num Lock on under X11 by loading libX11 at run time and locking the Num Lock modifier
 * on the core keyboard. ForceNumLockOn checks the platform first, then builds one static X11
 * holder. The holder's display stays null unless the library and all four functions were found,
 * and every later call reuses that display.
 */
#include "app/num_lock.h"

#include <dlfcn.h>

#include <QGuiApplication>

namespace calyxen {
namespace {

// libX11 is loaded when first needed, so the program neither links against it nor fails where
// it is missing (Wayland, offscreen).
struct X11 {
  using OpenDisplay = void* (*)(const char*);
  using KeysymToModifiers = unsigned int (*)(void*, unsigned long);
  using LockModifiers = int (*)(void*, unsigned int, unsigned int, unsigned int);
  using Flush = int (*)(void*);

  void* display = nullptr;
  KeysymToModifiers keysymToModifiers = nullptr;
  LockModifiers lockModifiers = nullptr;
  Flush flush = nullptr;

  X11() {
    void* lib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return;
    auto open = reinterpret_cast<OpenDisplay>(::dlsym(lib, "XOpenDisplay"));
    keysymToModifiers = reinterpret_cast<KeysymToModifiers>(::dlsym(lib, "XkbKeysymToModifiers"));
    lockModifiers = reinterpret_cast<LockModifiers>(::dlsym(lib, "XkbLockModifiers"));
    flush = reinterpret_cast<Flush>(::dlsym(lib, "XFlush"));
    if (open && keysymToModifiers && lockModifiers && flush) display = open(nullptr);
  }
};

constexpr unsigned long kNumLockKeysym = 0xff7f;   // XK_Num_Lock
constexpr unsigned int kUseCoreKeyboard = 0x0100;  // XkbUseCoreKbd

}  // namespace

bool ForceNumLockOn() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  // Built once, on the first call that passes the platform check; a failed load is not retried, so
  // every later call returns false too.
  static X11 x11;
  if (!x11.display) return false;
  const unsigned int mask = x11.keysymToModifiers(x11.display, kNumLockKeysym);
  // Zero means no modifier is bound to Num Lock in the keyboard map, so there is nothing to lock.
  if (mask == 0) return false;
  x11.lockModifiers(x11.display, kUseCoreKeyboard, mask, mask);
  x11.flush(x11.display);
  return true;
}

}  // namespace calyxen
