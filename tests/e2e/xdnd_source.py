"""An X11 drag source: drops files on the window under a screen point with the XDND protocol,
the way a file manager does, so that the X server and Wine carry the drop to the program.

The source owns the XdndSelection, offers the type text/uri-list, and answers the target's
selection requests for the whole exchange: Enter, Position, the target's Status, Drop, and
the target's Finished. Every wait is bounded; a failure says which step did not come."""

import os
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event

XDND_VERSION = 5


class DropFailed(Exception):
    pass


def uri_list(paths):
    """text/uri-list: one file URI a line, each line ended by CR LF. A URI carries the bytes of
    the file's name on disk (UTF-8 here, as Wine reads them back), each byte other than an ASCII
    letter, digit, "_.-~" or "/" percent-encoded."""
    return b"".join(b"file://" + urllib.parse.quote(os.fsencode(p)).encode() + b"\r\n"
                    for p in paths)


class _Drag:
    def __init__(self, display_name, paths, log):
        self.connection = display.Display(display_name)
        self.root = self.connection.screen().root
        self.log = log
        self.data = uri_list(paths)
        self.atom = {}
        for name in ("XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop",
                     "XdndFinished", "XdndLeave", "XdndSelection", "XdndActionCopy",
                     "text/uri-list"):
            self.atom[name] = self.connection.intern_atom(name)
        self.source = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent,
                                              X.InputOnly, X.CopyFromParent)
        self.source.set_selection_owner(self.atom["XdndSelection"], X.CurrentTime)
        self.served = 0

    def close(self):
        self.source.destroy()
        self.connection.close()

    def target_at(self, x, y):
        """The top-level window under (x, y) that says it accepts XDND drops."""
        child = self.root.translate_coords(self.root, x, y).child
        while child:
            aware = child.get_full_property(self.atom["XdndAware"], Xatom.ATOM)
            if aware:
                self.log(f"xdnd: target 0x{child.id:x} speaks XDND version {aware.value[0]}")
                return child, min(aware.value[0], XDND_VERSION)
            local = child.translate_coords(self.root, x, y)
            child = local.child
        raise DropFailed(f"no XDND-aware window at {x},{y}")

    def send(self, target, kind, data):
        message = event.ClientMessage(window=target, client_type=self.atom[kind],
                                      data=(32, data + [0] * (5 - len(data))))
        target.send_event(message, event_mask=0)
        self.connection.flush()

    def serve(self, request):
        """Answers a selection request with the uri list, or refuses an unknown type."""
        prop = request.property or request.target
        if request.target == self.atom["text/uri-list"]:
            request.requestor.change_property(prop, request.target, 8, self.data)
            self.served += 1
        else:
            prop = X.NONE
        notify = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                       selection=request.selection, target=request.target,
                                       property=prop)
        request.requestor.send_event(notify)
        self.connection.flush()

    def wait(self, kind, seconds):
        """Serves selection requests until a client message `kind` arrives or time runs out."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.connection.pending_events():
                received = self.connection.next_event()
                if received.type == X.SelectionRequest:
                    self.serve(received)
                elif (received.type == X.ClientMessage
                      and received.client_type == self.atom[kind]):
                    return received
            time.sleep(0.02)
        return None


def drop_files(display_name, x, y, paths, log=print, seconds=5.0):
    """Drags `paths` to the screen point (x, y) and drops them there."""
    drag = _Drag(display_name, paths, log)
    try:
        target, version = drag.target_at(x, y)
        source = drag.source.id
        # The target may ask for the data as soon as it is entered; the waits below answer it.
        drag.send(target, "XdndEnter", [source, version << 24, drag.atom["text/uri-list"]])
        drag.send(target, "XdndPosition",
                  [source, 0, (x << 16) | y, X.CurrentTime, drag.atom["XdndActionCopy"]])
        status = drag.wait("XdndStatus", seconds)
        if status is None:
            raise DropFailed("the target sent no XdndStatus for the position")
        accepted = status.data[1][1] & 1
        log(f"xdnd: status accept={accepted} action={status.data[1][4]}")
        if not accepted:
            drag.send(target, "XdndLeave", [source])
            raise DropFailed("the target refused the drop at this point")
        drag.send(target, "XdndDrop", [source, 0, X.CurrentTime])
        finished = drag.wait("XdndFinished", seconds)
        if finished is None:
            raise DropFailed("the target sent no XdndFinished after the drop")
        log(f"xdnd: finished, {drag.served} selection request(s) served")
    finally:
        drag.close()
