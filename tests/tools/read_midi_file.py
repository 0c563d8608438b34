"""Reads a bank's Standard MIDI File with mido, a parser we did not write, and prints what a
player would see: the track count, the SysEx count, the address bytes and the tempo."""
import sys

import mido

midi = mido.MidiFile(sys.argv[1])
sysex = [message for track in midi.tracks for message in track if message.type == "sysex"]
tempos = [message.tempo for track in midi.tracks for message in track if message.type == "set_tempo"]
# mido leaves out F0 and F7: data is 43 00 63, count high, count low, address high, ...
address_highs = sorted({message.data[5] for message in sysex})
print(f"tracks={len(midi.tracks)} sysex={len(sysex)} tempo={tempos} "
      f"address_highs={' '.join(f'{high:02X}' for high in address_highs)} "
      f"ticks={midi.ticks_per_beat} deltas={sorted({message.time for message in sysex})}")
