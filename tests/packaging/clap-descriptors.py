#!/usr/bin/env python3
"""Loads a CLAP binary as a host does (clap_entry, init, the plug-in factory) and prints each
plug-in's id, name and version, tab-separated, one line per plug-in. Exits 1 when it does not load."""
import ctypes
import sys


class Version(ctypes.Structure):
    _fields_ = [("major", ctypes.c_uint32), ("minor", ctypes.c_uint32), ("revision", ctypes.c_uint32)]


class Entry(ctypes.Structure):
    _fields_ = [("clap_version", Version),
                ("init", ctypes.CFUNCTYPE(ctypes.c_bool, ctypes.c_char_p)),
                ("deinit", ctypes.CFUNCTYPE(None)),
                ("get_factory", ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_char_p))]


class Descriptor(ctypes.Structure):
    _fields_ = [("clap_version", Version)] + [(name, ctypes.c_char_p) for name in (
        "id", "name", "vendor", "url", "manual_url", "support_url", "version", "description")] + [
        ("features", ctypes.c_void_p)]


class Factory(ctypes.Structure):
    pass


Factory._fields_ = [("get_plugin_count", ctypes.CFUNCTYPE(ctypes.c_uint32, ctypes.POINTER(Factory))),
                    ("get_plugin_descriptor",
                     ctypes.CFUNCTYPE(ctypes.POINTER(Descriptor), ctypes.POINTER(Factory), ctypes.c_uint32)),
                    ("create_plugin", ctypes.c_void_p)]


def main(path):
    entry = Entry.in_dll(ctypes.CDLL(path), "clap_entry")
    if entry.clap_version.major != 1 or not entry.init(path.encode()):
        sys.exit(f"{path}: clap_entry refuses to start")
    try:
        address = entry.get_factory(b"clap.plugin-factory")
        if not address:
            sys.exit(f"{path}: no plug-in factory")
        factory = ctypes.cast(address, ctypes.POINTER(Factory))
        count = factory.contents.get_plugin_count(factory)
        if count == 0:
            sys.exit(f"{path}: no plug-ins")
        for index in range(count):
            descriptor = factory.contents.get_plugin_descriptor(factory, index).contents
            print("\t".join(field.decode() for field in (descriptor.id, descriptor.name, descriptor.version or b"")))
    finally:
        entry.deinit()


if __name__ == "__main__":
    main(sys.argv[1])
