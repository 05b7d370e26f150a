# A GTK 3 drag source that drags the way GTK 3 file managers do: text/uri-list data and a drag
# icon whose hot spot is its middle, so that the icon lies under the pointer at the drop.
#   gtk3_drag_source.py [--quit-after-data] URI...
# With --quit-after-data the program ends as soon as it has handed the data over, so that its
# windows are gone before the drop target answers (as when a file manager window is closed).
import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GdkPixbuf, GLib, Gtk  # noqa: E402

quit_after_data = "--quit-after-data" in sys.argv
uris = [arg for arg in sys.argv[1:] if arg != "--quit-after-data"]

window = Gtk.Window(title="gtk3 drag source")
window.set_default_size(200, 120)
window.move(1000, 100)
area = Gtk.EventBox()
area.add(Gtk.Label(label="drag me"))
window.add(area)
area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
area.drag_source_add_uri_targets()


def on_drag_begin(_widget, context):
    icon = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, 64, 64)
    icon.fill(0x3366CCFF)
    Gtk.drag_set_icon_pixbuf(context, icon, 32, 32)  # the pointer at the icon's middle


def quit_now():
    Gdk.Display.get_default().flush()
    os._exit(0)


def on_drag_data_get(_widget, context, data, _info, _time):
    data.set_uris(uris)
    if quit_after_data:
        # The window the drop target answers to goes at once, ahead of the data that GTK sends
        # when this handler returns; the program ends right after.
        context.get_source_window().destroy()
        GLib.idle_add(quit_now, priority=GLib.PRIORITY_HIGH)


area.connect("drag-begin", on_drag_begin)
area.connect("drag-data-get", on_drag_data_get)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
