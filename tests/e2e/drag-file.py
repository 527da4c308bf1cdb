#!/usr/bin/env python3
"""Drags a file onto an X window with the XDND protocol, as a file manager does.
Usage: drag-file.py <window id> <x> <y> <file path>...  (x, y relative to the window; one drag of all files)."""
import ctypes
import sys
import time
from pathlib import Path

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
Atom = Window = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", Window), ("requestor", Window),
                ("selection", Atom), ("target", Atom), ("property", Atom), ("time", ctypes.c_ulong)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("request", SelectionRequest),
                ("notify", SelectionNotify), ("pad", ctypes.c_long * 24)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, Atom, Window, ctypes.c_ulong]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                ctypes.c_char_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(Window)]

display = x11.XOpenDisplay(None)
atom = lambda name: x11.XInternAtom(display, name.encode(), False)
target, x, y, paths = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
root = x11.XDefaultRootWindow(display)
source = x11.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
uri_list = atom("text/uri-list")
x11.XSetSelectionOwner(display, atom("XdndSelection"), source, 0)

rx, ry, child = ctypes.c_int(), ctypes.c_int(), Window()
x11.XTranslateCoordinates(display, target, root, x, y, ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child))


def send(kind, *data):
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = target
    event.client.message_type = atom(kind)
    event.client.format = 32
    event.client.data[0] = source
    for i, value in enumerate(data):
        event.client.data[i + 1] = value
    x11.XSendEvent(display, target, False, 0, ctypes.byref(event))
    x11.XFlush(display)


def wait_for(kind, seconds=10):
    """Handles events, answering selection requests, until a `kind` client message arrives."""
    until = time.time() + seconds
    wanted = atom(kind)
    while time.time() < until:
        while x11.XPending(display):
            event = Event()
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == 30:  # SelectionRequest: hand over the file's URI
                request = event.request
                data = "".join(Path(path).absolute().as_uri() + "\r\n" for path in paths).encode()
                x11.XChangeProperty(display, request.requestor, request.property, request.target, 8, 0, data, len(data))
                reply = Event()
                reply.notify.type = 31  # SelectionNotify
                reply.notify.requestor = request.requestor
                reply.notify.selection = request.selection
                reply.notify.target = request.target
                reply.notify.property = request.property
                reply.notify.time = request.time
                x11.XSendEvent(display, request.requestor, False, 0, ctypes.byref(reply))
                x11.XFlush(display)
            elif event.type == 33 and event.client.message_type == wanted:
                return event.client
        time.sleep(0.02)
    sys.exit(f"no {kind} from the target")


send("XdndEnter", 5 << 24, 0, uri_list, 0)
send("XdndPosition", 0, (rx.value << 16) | ry.value, 0, atom("XdndActionCopy"))
status = wait_for("XdndStatus")
if not status.data[1] & 1:
    sys.exit("the target refuses the drop")
send("XdndDrop", 0, 0)
wait_for("XdndFinished")
