# Holds a key chord for the whole display, as another program that took it would: a passive grab
# of Ctrl+Alt+<key> on the root window (with and without NumLock and CapsLock), kept until this
# process ends. Prints "held" once the server has taken the grab.
#   python3 hotkey_holder.py KEYSYM
import ctypes
import sys
import time

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XStringToKeysym.restype = ctypes.c_ulong
x.XKeysymToKeycode.restype = ctypes.c_ubyte
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                       ctypes.c_int, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
code = x.XKeysymToKeycode(display, x.XStringToKeysym(sys.argv[1].encode()))
if code == 0:
    sys.exit("no such key")
control, mod1, lock, mod2 = 4, 8, 2, 16
for locks in (0, lock, mod2, lock | mod2):
    x.XGrabKey(display, code, control | mod1 | locks, x.XDefaultRootWindow(display), 0, 1, 1)
x.XSync(display, 0)
print("held", flush=True)
while True:
    time.sleep(3600)
