"""Cuts a General MIDI soundfont down to the one sound the web edition plays: one preset (the
acoustic grand piano, bank 0 preset 0) with only the zones of the keys its chords reach, and only
the samples those zones use. The page then fetches a few hundred kilobytes instead of the bank.

cut_soundfont.py SOURCE.sf2 OUTPUT.sf2 [LOWEST HIGHEST]
"""
import struct
import sys

KEY_RANGE, INSTRUMENT, SAMPLE_ID = 43, 41, 53
PAD = 46  # zero samples after each sample, as the format asks


def fail(message):
    sys.exit(f"cut_soundfont.py: {message}")


def chunks(data, at, end):
    while at + 8 <= end:
        name, size = data[at:at + 4], struct.unpack_from('<I', data, at + 4)[0]
        yield name, at + 8, size
        at += 8 + size + (size & 1)


def read(path):
    data = open(path, 'rb').read()
    if data[:4] != b'RIFF' or data[8:12] != b'sfbk':
        fail(f"{path} is no soundfont")
    parts = {}
    for name, at, size in chunks(data, 12, len(data)):
        if name == b'LIST':
            for sub, sub_at, sub_size in chunks(data, at + 4, at + size):
                parts[sub] = data[sub_at:sub_at + sub_size]
    return parts


def records(blob, size):
    return [blob[i:i + size] for i in range(0, len(blob), size)]


def zones(bags, first, last, gens, mods):
    """The zones of bags first..last-1: each a list of generator records and of modulators."""
    out = []
    for i in range(first, last):
        g0, m0 = struct.unpack('<HH', bags[i])
        g1, m1 = struct.unpack('<HH', bags[i + 1])
        out.append((gens[g0:g1], mods[m0:m1]))
    return out


def key_range(zone_gens):
    for g in zone_gens:
        if struct.unpack_from('<H', g)[0] == KEY_RANGE:
            return g[2], g[3]
    return 0, 127


def link(zone_gens, operator):
    for g in zone_gens:
        if struct.unpack_from('<H', g)[0] == operator:
            return struct.unpack_from('<H', g, 2)[0]
    return None


def keep(zone_list, low, high, operator):
    # A first zone without its link is the global zone: always kept.
    kept = []
    for i, (g, m) in enumerate(zone_list):
        lo, hi = key_range(g)
        if (link(g, operator) is None and i == 0) or (lo <= high and hi >= low):
            kept.append((g, m))
    return kept


def relink(zone_gens, operator, mapping):
    out = []
    for g in zone_gens:
        if struct.unpack_from('<H', g)[0] == operator:
            g = struct.pack('<HH', operator, mapping[struct.unpack_from('<H', g, 2)[0]])
        out.append(g)
    return out


def pack_zones(zone_list, operator, mapping):
    bags, gens, mods = [], [], []
    for g, m in zone_list:
        bags.append(struct.pack('<HH', len(gens), len(mods)))
        gens += relink(g, operator, mapping)
        mods += m
    return bags, gens, mods


def cut(parts, low, high):
    presets = records(parts[b'phdr'], 38)
    bags, gens, mods = records(parts[b'pbag'], 4), records(parts[b'pgen'], 4), records(parts[b'pmod'], 10)
    found = [i for i, p in enumerate(presets[:-1]) if struct.unpack_from('<HH', p, 20) == (0, 0)]
    if not found:
        fail("the soundfont has no piano (bank 0, preset 0)")
    p = found[0]
    first, last = struct.unpack_from('<H', presets[p], 24)[0], struct.unpack_from('<H', presets[p + 1], 24)[0]
    preset_zones = keep(zones(bags, first, last, gens, mods), low, high, INSTRUMENT)

    insts = records(parts[b'inst'], 22)
    ibags, igens, imods = records(parts[b'ibag'], 4), records(parts[b'igen'], 4), records(parts[b'imod'], 10)
    inst_ids = sorted({link(g, INSTRUMENT) for g, _ in preset_zones} - {None})
    inst_zones = {}
    for i in inst_ids:
        a, b = struct.unpack_from('<H', insts[i], 20)[0], struct.unpack_from('<H', insts[i + 1], 20)[0]
        inst_zones[i] = keep(zones(ibags, a, b, igens, imods), low, high, SAMPLE_ID)

    samples = records(parts[b'shdr'], 46)
    sample_ids = sorted({link(g, SAMPLE_ID) for z in inst_zones.values() for g, _ in z} - {None})
    # Stereo halves come with their other half.
    for s in list(sample_ids):
        kind, other = struct.unpack_from('<H', samples[s], 44)[0], struct.unpack_from('<H', samples[s], 42)[0]
        if kind in (2, 4) and other not in sample_ids:
            sample_ids.append(other)
    sample_ids.sort()
    sample_map = {s: n for n, s in enumerate(sample_ids)}
    inst_map = {i: n for n, i in enumerate(inst_ids)}

    smpl, new_samples = bytearray(), []
    for s in sample_ids:
        name, start, end, loop_start, loop_end = struct.unpack_from('<20sIIII', samples[s])
        rate, pitch, correction, other, kind = struct.unpack_from('<IBbHH', samples[s], 36)
        at = len(smpl) // 2
        smpl += parts[b'smpl'][start * 2:end * 2] + bytes(2 * PAD)
        new_samples.append(struct.pack('<20sIIIIIBbHH', name, at, at + end - start, at + loop_start - start,
                                       at + loop_end - start, rate, pitch, correction,
                                       sample_map.get(other, 0), kind))
    new_samples.append(struct.pack('<20s26x', b'EOS'))

    pbag, pgen, pmod = pack_zones(preset_zones, INSTRUMENT, inst_map)
    phdr = [presets[p][:24] + struct.pack('<H', 0) + presets[p][26:],
            struct.pack('<20sHHH12x', b'EOP', 0, 0, len(pbag))]
    inst, ibag, igen, imod = [], [], [], []
    for i in inst_ids:
        b, g, m = pack_zones(inst_zones[i], SAMPLE_ID, sample_map)
        inst.append(insts[i][:20] + struct.pack('<H', len(ibag)))
        ibag += [struct.pack('<HH', len(igen) + struct.unpack('<HH', x)[0], len(imod) + struct.unpack('<HH', x)[1])
                 for x in b]
        igen += g
        imod += m
    inst.append(struct.pack('<20sH', b'EOI', len(ibag)))
    pbag.append(struct.pack('<HH', len(pgen), len(pmod)))
    ibag.append(struct.pack('<HH', len(igen), len(imod)))
    terminal_gen, terminal_mod = bytes(4), bytes(10)
    pdta = [(b'phdr', phdr), (b'pbag', pbag), (b'pmod', pmod + [terminal_mod]), (b'pgen', pgen + [terminal_gen]),
            (b'inst', inst), (b'ibag', ibag), (b'imod', imod + [terminal_mod]), (b'igen', igen + [terminal_gen]),
            (b'shdr', new_samples)]
    return bytes(smpl), [(name, b''.join(rs)) for name, rs in pdta]


def chunk(name, body):
    return name + struct.pack('<I', len(body)) + body + (b'\0' if len(body) & 1 else b'')


def write(path, parts, smpl, pdta):
    info = chunk(b'ifil', parts.get(b'ifil', struct.pack('<HH', 2, 1))) + chunk(b'isng', b'EMU8000\0')
    info += chunk(b'INAM', b'TimGM6mb piano for Melvora\0\0')
    for name in (b'ICOP', b'ICMT', b'ISFT'):
        if name in parts:
            info += chunk(name, parts[name])
    body = (b'sfbk' + chunk(b'LIST', b'INFO' + info) + chunk(b'LIST', b'sdta' + chunk(b'smpl', smpl)) +
            chunk(b'LIST', b'pdta' + b''.join(chunk(name, blob) for name, blob in pdta)))
    with open(path, 'wb') as out:
        out.write(b'RIFF' + struct.pack('<I', len(body)) + body)


def main(args):
    if len(args) not in (2, 4):
        fail("SOURCE.sf2 OUTPUT.sf2 [LOWEST HIGHEST]")
    low, high = (int(args[2]), int(args[3])) if len(args) == 4 else (0, 127)
    parts = read(args[0])
    smpl, pdta = cut(parts, low, high)
    write(args[1], parts, smpl, pdta)


if __name__ == '__main__':
    main(sys.argv[1:])
