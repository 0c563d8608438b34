#pragma once

// The parameter catalogue of a performance, one row per parameter. This is the only place that
// knows where a parameter lives and how it is packed; the descriptor table, the Param enum and the
// named Get<Name>/Set<Name> accessors of TPerfBank are all generated from these lists.
//
// Packing: Byte = one data byte; Pair = 14-bit value as high 7 bits, low 7 bits; Nibbles = 8-bit
// value as high nibble, low nibble; Assign2Layer/Assign2Type = one half of an Assign 2 slot's
// (layer, type) pair, always sent together; VoiceBank = bank select pair sent as two one-byte
// changes followed by the voice number.
//
// The fallback is what a getter returns for a slot index outside 0..127.
//
// The last three columns say what exploring may do with the value (ParameterKinds.h): its kind
// (Continuous: ordered, moves by steps; Choice: unordered, jumps; Fixed: never touched) and the
// band of values it may give it, as ReadParameter returns them: the editor's range, or a safe band
// inside it where the edge would make the performance silent or unplayable (MasterVolume,
// LayerVolume, note and velocity limits, velocity offset, cutoff). Fixed are the category, the
// controller assignments and the pitch bend range (how the musician's hands reach the sound) and
// the layer switches (off can silence the performance, on wakes a layer nobody voiced).

// Common part, accessed as (Perf) / (Perf, Value).
//   X(Name, RecordOffset, Packing, Fallback, Kind, BandMin, BandMax)
#define SONVIRELLE_COMMON_PARAMETERS(X)                                                            \
    X(Category, 8, Byte, 0, Fixed, 0, 22)                                                          \
    X(MasterVolume, 9, Byte, 0, Continuous, 70, 127)                                               \
    X(Assign1Type, 46, Byte, 0, Fixed, 0, 29)                                                      \
    X(ArpTempo, 47, Pair, 0, Continuous, 1, 201)                                                   \
    X(ArpType, 49, Byte, 9, Choice, 0, 39)                                                         \
    X(ArpSubdivide, 50, Byte, 7, Choice, 0, 9)                                                     \
    X(ArpSwitches, 51, Byte, 0, Choice, 0, 6)                                                      \
    X(ReverbType, 52, Pair, 128, Choice, 0, 16383)                                                 \
    X(ChorusType, 54, Pair, 8320, Choice, 0, 16383)                                                \
    X(VariationType, 56, Pair, 640, Choice, 0, 16383)                                              \
    X(VariationParam1, 58, Pair, 0, Continuous, 0, 16383)                                          \
    X(VariationParam2, 60, Pair, 0, Continuous, 0, 16383)                                          \
    X(VariationParam3, 62, Pair, 0, Continuous, 0, 16383)                                          \
    X(VariationParam4, 64, Pair, 0, Continuous, 0, 16383)                                          \
    X(VariationParam5, 66, Pair, 0, Continuous, 0, 16383)                                          \
    X(VariationParam10, 68, Pair, 0, Continuous, 0, 16383)                                         \
    X(FCVariDepth, 71, Byte, 64, Continuous, 0, 127)                                               \
    X(ChorusToReverb, 72, Byte, 0, Continuous, 0, 127)                                             \
    X(VariationToReverb, 73, Byte, 40, Continuous, 0, 127)                                         \
    X(VariationToChorus, 74, Byte, 0, Continuous, 0, 127)                                          \
    X(MWFilterCtrl, 75, Byte, 64, Continuous, 0, 127)                                              \
    X(MWPitchMod, 76, Byte, 10, Continuous, 0, 127)                                                \
    X(MWFilterMod, 77, Byte, 0, Continuous, 0, 127)                                                \
    X(PitchBendRange, 78, Byte, 66, Fixed, 40, 88)                                                 \
    X(FCFilterCtrl, 79, Byte, 64, Continuous, 0, 127)                                              \
    X(FCFilterMod, 81, Byte, 0, Continuous, 0, 127)                                                \
    X(PortaSwitches, 82, Byte, 0, Choice, 0, 15)                                                   \
    X(PortaTime, 83, Byte, 0, Continuous, 0, 127)

// Common part with an index 1..Count, accessed as (Perf, Index) / (Perf, Index, Value); the record
// offset of index i is FirstOffset + Stride x (i - 1).
//   X(Name, FirstOffset, Stride, Count, Packing, Fallback, Kind, BandMin, BandMax)
#define SONVIRELLE_INDEXED_PARAMETERS(X)                                                           \
    X(KnobValue, 26, 1, 8, Byte, 64, Continuous, 0, 127)                                           \
    X(Assign2Layer, 34, 2, 4, Assign2Layer, FallbackIsIndex, Fixed, 0, 3)                          \
    X(Assign2Type, 35, 2, 4, Assign2Type, 0, Fixed, 0, 29)                                         \
    X(Assign2Depth, 42, 1, 4, Byte, 64, Continuous, 32, 96)

// The scene knobs, accessed as (Perf, Scene 1..2, Knob 1..8): index (Scene - 1) x 8 + Knob.
#define SONVIRELLE_SCENE_PARAMETERS(X) X(SceneKnob, 10, 1, 16, Byte, 64, Continuous, 0, 127)

// Layer parameters that all-layers editing writes to every layer, accessed as (Perf, Layer) /
// (Perf, Layer, AllLayers, Value).
//   X(Name, OffsetInLayer, Packing, Fallback, Kind, BandMin, BandMax)
#define SONVIRELLE_ALL_LAYERS_PARAMETERS(X)                                                        \
    X(VoiceBank, 0, VoiceBank, 0, Choice, 0, 16383)                                                \
    X(VoiceNumber, 2, Byte, 0, Choice, 0, 127)                                                     \
    X(PolyMode, 3, Byte, 1, Choice, 0, 1)                                                          \
    X(NoteShift, 4, Byte, 64, Continuous, 40, 88)                                                  \
    X(Detune, 5, Nibbles, 128, Continuous, 0, 255)                                                 \
    X(VelSenseDepth, 8, Byte, 100, Continuous, 0, 127)                                             \
    X(VelSenseOffset, 9, Byte, 100, Continuous, 32, 127)                                           \
    X(NoteLimitLow, 11, Byte, 0, Continuous, 0, 48)                                                \
    X(NoteLimitHigh, 12, Byte, 127, Continuous, 72, 127)                                           \
    X(LFOPhaseMode, 16, Byte, 2, Choice, 0, 2)                                                     \
    X(FilterCutoff, 17, Byte, 64, Continuous, 16, 127)                                             \
    X(FilterResonance, 18, Byte, 64, Continuous, 1, 127)                                           \
    X(AEGAttack, 19, Byte, 64, Continuous, 1, 127)                                                 \
    X(AEGDecay, 20, Byte, 64, Continuous, 1, 127)                                                  \
    X(AEGRelease, 21, Byte, 64, Continuous, 1, 127)                                                \
    X(PEGInitLevel, 23, Byte, 64, Continuous, 0, 127)                                              \
    X(PEGAttackTime, 24, Byte, 64, Continuous, 1, 127)                                             \
    X(PEGReleaseTime, 25, Byte, 64, Continuous, 1, 127)                                            \
    X(PEGReleaseLevel, 26, Byte, 64, Continuous, 0, 127)                                           \
    X(VelLimitLow, 27, Byte, 1, Continuous, 1, 32)                                                 \
    X(VelLimitHigh, 28, Byte, 127, Continuous, 96, 127)                                            \
    X(AEGSustain, 29, Byte, 64, Continuous, 0, 127)                                                \
    X(LFOSpeed, 30, Byte, 64, Continuous, 1, 127)                                                  \
    X(LFOWaveform, 31, Byte, 3, Choice, 0, 3)                                                      \
    X(LFOAmpMod, 32, Byte, 64, Continuous, 33, 95)                                                 \
    X(LFOPitchMod, 33, Byte, 64, Continuous, 1, 127)                                               \
    X(LFOFilterMod, 34, Byte, 64, Continuous, 49, 79)                                              \
    X(FEGAttack, 35, Byte, 64, Continuous, 1, 127)                                                 \
    X(FEGDecay, 36, Byte, 64, Continuous, 1, 127)                                                  \
    X(FEGSustain, 37, Byte, 64, Continuous, 0, 127)                                                \
    X(FEGRelease, 38, Byte, 64, Continuous, 1, 127)                                                \
    X(PEGAttackLevel, 39, Byte, 64, Continuous, 0, 127)                                            \
    X(PEGDecayTime, 40, Byte, 64, Continuous, 1, 127)

// Layer parameters edited one layer at a time (the mix strip), accessed as (Perf, Layer) /
// (Perf, Layer, Value).
//   X(Name, OffsetInLayer, Packing, Fallback, Kind, BandMin, BandMax)
#define SONVIRELLE_SINGLE_LAYER_PARAMETERS(X)                                                      \
    X(LayerVolume, 7, Byte, 100, Continuous, 60, 127)                                              \
    X(Pan, 10, Byte, 64, Continuous, 1, 127)                                                       \
    X(ChorusSend, 13, Byte, 0, Continuous, 0, 127)                                                 \
    X(ReverbSend, 14, Byte, 40, Continuous, 0, 127)                                                \
    X(VariationSend, 15, Byte, 127, Choice, 0, 127)                                                \
    X(LayerSwitch, 22, Byte, 1, Fixed, 0, 1)                                                       \
    X(EQBassGain, 41, Byte, 64, Continuous, 0, 127)                                                \
    X(EQTrebleGain, 42, Byte, 64, Continuous, 0, 127)                                              \
    X(EQBassFreq, 43, Byte, 12, Continuous, 4, 40)                                                 \
    X(EQTrebleFreq, 44, Byte, 54, Continuous, 28, 58)
