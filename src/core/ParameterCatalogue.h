#pragma once

#include "ParameterList.h"
#include "PerformanceRecord.h"

#include <optional>
#include <span>
#include <string_view>

namespace sonvirelle {

#define SONVIRELLE_ENUM_ENTRY(Name, ...) Name,
enum class Param {
    SONVIRELLE_COMMON_PARAMETERS(SONVIRELLE_ENUM_ENTRY)
        SONVIRELLE_INDEXED_PARAMETERS(SONVIRELLE_ENUM_ENTRY)
            SONVIRELLE_SCENE_PARAMETERS(SONVIRELLE_ENUM_ENTRY)
                SONVIRELLE_ALL_LAYERS_PARAMETERS(SONVIRELLE_ENUM_ENTRY)
                    SONVIRELLE_SINGLE_LAYER_PARAMETERS(SONVIRELLE_ENUM_ENTRY)
};
#undef SONVIRELLE_ENUM_ENTRY

enum class Packing { Byte, Pair, Nibbles, Assign2Layer, Assign2Type, VoiceBank };

// Where a parameter's index comes from: none, a slot or knob number, or the layer 1..4.
enum class Scope { Common, CommonIndexed, Layer };

// What exploring may do with a parameter (ParameterKinds.h).
enum class ParamKind { Continuous, Choice, Fixed };

// Marks the one parameter whose invalid-slot result is the index it was asked with.
inline constexpr int FallbackIsIndex = -1;

struct ParameterDescriptor {
    Param param;
    std::string_view name;
    Scope scope;
    int offset;     // record offset (common) or offset inside the Layer block (layer)
    int stride;     // offset step per index (indexed common parameters)
    int indexCount; // valid indexes are 1..indexCount (4 layers for layer parameters)
    Packing packing;
    bool allLayers; // all-layers editing writes it to every layer
    int fallback;
    ParamKind kind;
    int bandMin; // the values exploring may give it, as ReadParameter returns them
    int bandMax;

    // Record offset of the value's first byte for index (a layer for layer parameters).
    int RecordOffset(int index) const;
    bool IsValidIndex(int index) const;
    int MinimumValue() const;
    int MaximumValue() const;
    // How many record bytes the value takes.
    int ByteWidth() const;
};

const ParameterDescriptor& Describe(Param param);
std::span<const ParameterDescriptor> ParameterCatalogue();
std::optional<Param> FindParameter(std::string_view name);

// The value a record holds for a parameter at a valid index, unpacked as the getters return it
// (an Assign 2 layer as 0..3).
int ReadParameter(const PerformanceRecord& record, const ParameterDescriptor& row, int index);
// Its counterpart: writes a value as ReadParameter returns it (an Assign 2 layer as 0..3) in the
// bytes and packing of the row, kept inside what those bytes can hold. Nothing is sent.
void WriteParameter(PerformanceRecord& record, const ParameterDescriptor& row, int index,
                    int value);

} // namespace sonvirelle
