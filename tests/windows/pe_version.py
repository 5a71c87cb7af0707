#!/usr/bin/env python3
"""Prints the ProductVersion of a Windows program's version resource.

usage: pe_version.py FILE.exe
"""
import struct
import sys


def version_resource(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        va, raw_size, raw = struct.unpack_from("<III", data, table + i * 40 + 12)
        if va <= rsrc_rva < va + raw_size:
            base = raw + rsrc_rva - va
            delta = va - raw
            break
    else:
        raise ValueError("no resources")

    def entries(offset):
        named, ids = struct.unpack_from("<HH", data, base + offset + 12)
        for k in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + offset + 16 + k * 8)
            yield name, target

    for name, target in entries(0):
        if name == 16 and target & 0x80000000:  # RT_VERSION
            level = target & 0x7FFFFFFF
            while True:
                _, target = next(entries(level))
                if not target & 0x80000000:
                    break
                level = target & 0x7FFFFFFF
            rva, size = struct.unpack_from("<II", data, base + target)
            return data[rva - delta:rva - delta + size]
    raise ValueError("no version resource")


def main():
    blob = version_resource(open(sys.argv[1], "rb").read())
    key = "ProductVersion\0".encode("utf-16le")
    at = blob.find(key)
    if at < 0:
        raise SystemExit("no ProductVersion")
    at += len(key)
    at += (4 - at % 4) % 4
    end = at
    while blob[end:end + 2] != b"\0\0":
        end += 2
    print(blob[at:end].decode("utf-16le"))


if __name__ == "__main__":
    main()
