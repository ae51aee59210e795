#!/usr/bin/env python3
"""Reads a Windows program's or DLL's version resource (RT_VERSION) as Explorer does, and checks it:
the fixed file and product versions and the strings ProductName, ProductVersion, CompanyName,
FileDescription and FileVersion.
Usage: pe-version.py FILE VERSION [PRODUCT_NAME]   (prints the strings; exits 1 naming what is wrong)"""
import struct
import sys

RT_VERSION = 16


def sections(data):
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[:2] != b'MZ' or data[pe:pe + 4] != b'PE\0\0':
        raise ValueError('not a PE file')
    count = struct.unpack_from('<H', data, pe + 6)[0]
    optional_size = struct.unpack_from('<H', data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva = struct.unpack_from('<I', data, directories + 2 * 8)[0]
    table = optional + optional_size
    found = []
    for i in range(count):
        _, virtual_size, rva, raw_size, raw_offset = struct.unpack_from('<8sIIII', data, table + 40 * i)
        found.append((rva, max(virtual_size, raw_size), raw_offset))
    return resource_rva, found


def file_offset(rva, found):
    for start, size, raw in found:
        if start <= rva < start + size:
            return raw + rva - start
    raise ValueError(f'RVA {rva:#x} in no section')


def version_block(data):
    resource_rva, found = sections(data)
    if not resource_rva:
        raise ValueError('no resource section')
    base = file_offset(resource_rva, found)

    def entries(offset):
        named, ids = struct.unpack_from('<HH', data, offset + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from('<II', data, offset + 16 + 8 * i)
            yield name, target

    for name, target in entries(base):
        if name == RT_VERSION and target & 0x80000000:
            level = base + (target & 0x7FFFFFFF)
            # The first id, then the first language.
            for _, target2 in entries(level):
                for _, leaf in entries(base + (target2 & 0x7FFFFFFF)):
                    rva, size = struct.unpack_from('<II', data, base + leaf)
                    start = file_offset(rva, found)
                    return data[start:start + size]
    raise ValueError('no version resource')


def parse_node(block, offset):
    """One VS_VERSIONINFO node: (key, value bytes, children offsets, end)."""
    length, value_length, kind = struct.unpack_from('<HHH', block, offset)
    end = offset + length
    key_end = offset + 6
    while block[key_end:key_end + 2] != b'\0\0':
        key_end += 2
    key = block[offset + 6:key_end].decode('utf-16-le')
    value_start = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = block[value_start:value_start + value_bytes]
    children = (value_start + value_bytes + 3) & ~3
    return key, value, kind, children, end


def read_version(block):
    key, value, _, child, end = parse_node(block, 0)
    if key != 'VS_VERSION_INFO':
        raise ValueError(f'version resource starts with {key!r}')
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from('<IIIIII', value)
    if signature != 0xFEEF04BD:
        raise ValueError('no VS_FIXEDFILEINFO')
    fixed = {
        'file': (file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF),
        'product': (product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF),
    }
    strings = {}
    while child < end:
        key, _, _, table, table_end = parse_node(block, child)
        if key == 'StringFileInfo':
            while table < table_end:
                _, _, _, entry, language_end = parse_node(block, table)
                while entry < language_end:
                    name, text, _, _, entry_end = parse_node(block, entry)
                    strings[name] = text.decode('utf-16-le').rstrip('\0')
                    entry = (entry_end + 3) & ~3
                table = (language_end + 3) & ~3
        child = (table_end + 3) & ~3
    return fixed, strings


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    path, version = sys.argv[1], sys.argv[2]
    product = sys.argv[3] if len(sys.argv) == 4 else 'Quorvel Graywick'
    try:
        fixed, strings = read_version(version_block(open(path, 'rb').read()))
    except (ValueError, struct.error) as error:
        print(f'FAIL: {path}: {error}')
        return 1
    expected = tuple(int(part) for part in version.split('.')) + (0,)
    failures = []
    for kind, value in fixed.items():
        if value != expected[:4]:
            failures.append(f'fixed {kind} version {value}, expected {expected[:4]}')
    for name in ('ProductName', 'ProductVersion', 'CompanyName', 'FileDescription', 'FileVersion'):
        if not strings.get(name):
            failures.append(f'no {name}')
    if strings.get('ProductName') != product:
        failures.append(f'ProductName {strings.get("ProductName")!r}, expected {product!r}')
    for name in ('ProductVersion', 'FileVersion'):
        if strings.get(name) != version:
            failures.append(f'{name} {strings.get(name)!r}, expected {version!r}')
    for failure in failures:
        print(f'FAIL: {path}: {failure}')
    if not failures:
        print(f'{path}: ' + '; '.join(f'{k}={v}' for k, v in sorted(strings.items())))
    return 1 if failures else 0


sys.exit(main())
