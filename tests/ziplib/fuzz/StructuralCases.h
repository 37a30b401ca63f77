// Hand-made structural cases beside the fuzz targets: a sample input with its size, count and
// offset fields noted, and every such field set to 0, 1, just below, at and just above each of
// its boundaries, and to its maximum. The zip readers' sample is an archive with every record
// the readers know (local and central headers, the Zip64 extra field, the
// Zip64 end record and its locator, the end record, an encryption header), and every size,
// count and offset field of it set to 0, 1, just below, at and just above each of its
// boundaries. Random mutation seldom hits such values; these cases hit each of them once, in
// the normal test run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qib::structuralcases {

struct Field {
    std::string name;   // e.g. "central[1].compressedSize"
    size_t offset = 0;  // in the archive's bytes
    unsigned width = 0; // bytes: 1, 2, 4 or 8; of a decimal field, its digits in the sample
    std::vector<uint64_t> boundaries; // the value written, and the limits it is checked against
    bool decimal = false; // written as decimal digits (a count in a text file), else little-endian
};

// Writes a sample little-endian byte by byte and notes where each field the cases vary stands.
class SampleWriter {
public:
    std::string bytes;
    std::vector<Field> fields;

    void put(uint64_t value, unsigned width);
    // A field the cases vary: written with value, checked at value and the boundaries.
    void field(std::string name, uint64_t value, unsigned width,
               std::vector<uint64_t> boundaries = {});
    // A field of a text file: the value's decimal digits.
    void decimalField(std::string name, uint64_t value, std::vector<uint64_t> boundaries = {});
    // A limit known only once more of the sample is written.
    void addBoundary(const std::string& name, uint64_t boundary);
    const Field& operator[](const std::string& name) const;
};

struct SampleArchive {
    std::string bytes;
    std::vector<Field> fields;
    std::vector<std::pair<std::string, std::string>> files; // name -> content, in order
    std::string password;                                   // of the encrypted entry
    size_t entryCount = 0;
};

SampleArchive sampleArchive();

struct StructuralCase {
    std::string name; // "field = value"
    std::string bytes;
};

// Fields x values: every field of a sample at each of its values, one case each.
std::vector<StructuralCase> structuralCases(const std::string& bytes,
                                            const std::vector<Field>& fields);
inline std::vector<StructuralCase> structuralCases(const SampleArchive& archive) {
    return structuralCases(archive.bytes, archive.fields);
}

} // namespace qib::structuralcases
