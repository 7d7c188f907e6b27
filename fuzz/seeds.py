#!/usr/bin/env python3
"""Writes the seed corpus of the gauge fuzz targets (fuzz/corpus/GAUGE/) and
of the resource target (fuzz/corpus/resources/, from built modules and art).

Each gauge seed is a short sequence of the panel actions that
fuzz/panel_actions.cpp reads, written here in the same encoding; the fuzzer
grows the rest from them.

    python3 fuzz/seeds.py [BUILD_DIR]     (default build/check)
"""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Action bytes, as fuzz/panel_actions.cpp reads them for a fuzzer: the
# frequent actions, and kill and reinstall in the last byte.
GAUGE_FRAME, PANEL_FRAME, SET_TOKEN, WRITE_BYTES, WRITE_VALUE, UNPUBLISH, CLICK, KEY_EVENT = range(8)
RESTART = 255
ELECTRICAL, TR_DATA, STARTERS_IRS = range(3)
# Indices into extreme_values.
QUIET_NAN, SIGNALLING_NAN, PAYLOAD_NAN, INF, MINUS_INF, BIG, MINUS_BIG, LARGEST, DENORMAL, LARGEST_DENORMAL, \
    MINUS_ZERO, TWO_63, MINUS_TWO_63, TWO_31, TWO_32, ALL_BITS, TOP_BIT, DEGREES_360, NO_OFFSET = range(19)


def number(value):
    """A value kind 3: thousandths as an int32."""
    return bytes([3]) + struct.pack('<i', int(round(value * 1000)))


def extreme(index):
    return bytes([2, index])


def raw(bits):
    return bytes([0]) + struct.pack('<Q', bits)


def token(index, value):
    """Sets the gauge's token number index (in its table) to value."""
    return bytes([SET_TOKEN, index]) + value


def frames(count=1):
    return bytes([PANEL_FRAME, count - 1])


def gauge_frame(phase=0):
    return bytes([GAUGE_FRAME]) + struct.pack('<I', phase)


def record_value(record, offset, value):
    return bytes([WRITE_VALUE, record]) + struct.pack('<H', offset) + value


def record_int32(record, offset, value):
    data = struct.pack('<i', value)
    return bytes([WRITE_BYTES, record]) + struct.pack('<H', offset) + bytes([len(data) - 1]) + data


def record_float(record, offset, value):
    data = struct.pack('<f', value)
    return bytes([WRITE_BYTES, record]) + struct.pack('<H', offset) + bytes([len(data) - 1]) + data


LEFT, RIGHT = 0, 1


def click(x, y, button=LEFT):
    """A click near the gauge: x and y in its background's pixels."""
    return bytes([CLICK, button]) + struct.pack('<HH', x + 16, y + 16)


def click_anywhere(x, y, button=LEFT):
    return bytes([CLICK, 2 + button]) + struct.pack('<hh', x, y)


def key(index, argument=1):
    return bytes([KEY_EVENT, 1, index]) + struct.pack('<I', argument)


def every_extreme(token_count):
    seed = b''
    for index in range(19):
        for t in range(token_count):
            seed += token(t, extreme(index))
        seed += frames(2)
    return seed


def power_cycle():
    return (record_int32(ELECTRICAL, 44, 0) + frames(2) + record_int32(ELECTRICAL, 44, 1) + frames(2) +
            record_int32(ELECTRICAL, 44, 2) + frames(2))


def second_life():
    """The reopened panel: kill, the publishers go, the gauge placed again."""
    return (record_int32(ELECTRICAL, 44, 0) + frames() +
            bytes([UNPUBLISH, ELECTRICAL, UNPUBLISH, STARTERS_IRS, UNPUBLISH, TR_DATA, RESTART]) + frames(2))


def gauge_seeds():
    rmi_knobs = click(40, 245) + frames() + click(170, 245) + frames()
    irs = b''
    for unit, (mode, offset, heading) in enumerate([(2, 25, 90), (1, 0, 400), (2, 0, 0)]):
        irs += (record_int32(STARTERS_IRS, 40 + 4 * unit, mode) + record_value(STARTERS_IRS, 56 + 8 * unit, number(offset)) +
                record_value(STARTERS_IRS, 128 + 8 * unit, number(heading)))
    irs += record_int32(STARTERS_IRS, 200, 0) + frames(2) + record_int32(STARTERS_IRS, 200, 3) + frames(2)
    rmi_flight = b''.join(token(i, number(v)) for i, v in enumerate([1, 2000, 0, 12.5, 0, 0, 45, 0, 300, 1, 1, 250, 287]))
    clock_areas = [(59, 50), (69, 50), (79, 50), (89, 50), (59, 96), (69, 96), (79, 96), (89, 96), (14, 100),
                   (4, 130), (24, 130), (15, 19)]
    clock_clicks = b''.join(click(x, y) + frames() for x, y in clock_areas)
    timers = (record_int32(TR_DATA, 32, 1) + record_int32(TR_DATA, 36, 1) + record_float(TR_DATA, 40, 36.5) +
              record_float(TR_DATA, 44, float('nan')) + frames(3) + bytes([RESTART]) + frames(3))
    altimeter_clicks = b''.join(click(x, y, button) + frames()
                                for x, y in [(10, 127), (25, 127), (117, 127), (132, 127)] for button in (LEFT, RIGHT))
    return {
        'rmi': {
            'flight': rmi_flight + frames(4),
            'extreme_values': every_extreme(13),
            'power': power_cycle(),
            'knobs': rmi_knobs + click(40, 245, RIGHT) + click_anywhere(-32768, 32767) + frames(),
            'irs': irs,
            'second_life': record_int32(STARTERS_IRS, 200, 3) + second_life(),
        },
        'altimeter': {
            'flight': token(0, number(12390)) + token(1, number(1013.25)) + token(2, number(29.92)) + frames(4),
            'extreme_values': every_extreme(3),
            'power': power_cycle(),
            'knobs': altimeter_clicks + key(4) + key(5) + frames(2),
            'second_life': second_life(),
        },
        'clock': {
            'flight': token(4, number(1)) + token(2, number(23)) + token(3, number(59)) + token(1, number(59.9)) + frames(4),
            'extreme_values': every_extreme(5),
            'power': power_cycle(),
            'areas': clock_clicks + key(0) + key(1) + key(2) + key(3) + frames(8),
            'timers': timers,
            'second_life': timers + second_life(),
        },
        'ins': {
            'flight': token(0, number(47.4647)) + token(1, number(8.5492)) + frames(2) + token(0, number(-90)) +
                      token(1, number(-180)) + frames(2),
            'extreme_values': every_extreme(2),
            'restart': bytes([RESTART, RESTART]) + frames(2),
        },
    }


def resource_seeds(build):
    seeds = {}
    with open(os.path.join(build, 'fixtures', 'fixture_no_linkage.so'), 'rb') as module:
        seeds['small_module'] = b'\0' + module.read()
    with open(os.path.join(build, 'gauges', 'ins_gauge.so'), 'rb') as module:
        seeds['module_head'] = b'\0' + module.read(4096)
    # Small bitmaps of each depth the decoder takes, without the BMP file header.
    for name in ['bitmap_2050.bmp', 'bitmap_2010.bmp']:
        path = os.path.join(build, 'clock', 'clock_gauge_art', name)
        with open(path, 'rb') as bitmap:
            seeds['dib_' + name[:-4]] = b'\1' + bitmap.read()[14:]
    for bits in (24, 32):
        width, height = 3, 2
        row = (width * bits // 8 + 3) // 4 * 4
        header = struct.pack('<IiiHHIIiiII', 40, width, -height, 1, bits, 0, row * height, 2835, 2835, 0, 0)
        seeds['dib_%d_bit' % bits] = b'\1' + header + bytes(range(row * height))
    return seeds


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as seed:
            seed.write(data)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'check')
    for gauge, seeds in gauge_seeds().items():
        write(os.path.join(ROOT, 'fuzz', 'corpus', gauge), seeds)
    write(os.path.join(ROOT, 'fuzz', 'corpus', 'resources'), resource_seeds(build))


if __name__ == '__main__':
    main()
