"""The resources of a 64-bit Windows program (PE32+), read as bytes: for
tests that check the icons a program or an installer carries."""
import struct

RT_ICON, RT_GROUP_ICON = 3, 14


def resources(exe, kind):
    """The data of every resource of one type, in the order the file lists them."""
    with open(exe, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional = struct.unpack_from("<HxxxxxxxxxxxxH", data, pe + 6)
    rsrc_rva = struct.unpack_from("<I", data, pe + 24 + 112 + 2 * 8)[0]  # PE32+ data directory 2
    table = pe + 24 + optional
    for i in range(sections):
        va, size, raw = struct.unpack_from("<III", data, table + 40 * i + 12)
        if va <= rsrc_rva < va + size:
            section_va, section_raw = va, raw
    base = section_raw + rsrc_rva - section_va

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
        return [struct.unpack_from("<II", data, base + offset + 16 + 8 * k) for k in range(named + numbered)]

    found = []
    for type_id, names in entries(0):
        if type_id != kind:
            continue
        for _, langs in entries(names & 0x7FFFFFFF):
            for _, leaf in entries(langs & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = section_raw + rva - section_va
                found.append(data[start:start + size])
    return found


def group_icon_sizes(exe):
    """The image sizes of a program's first icon group, smallest first."""
    groups = resources(exe, RT_GROUP_ICON)
    if not groups:
        return []
    group = groups[0]
    count = struct.unpack_from("<H", group, 4)[0]
    return sorted((group[6 + 14 * k] or 256) for k in range(count))
