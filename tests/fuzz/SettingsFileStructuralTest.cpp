// The structural cases beside the settings file's fuzz entry: every count and size field of a
// sample settings file (node counts, caption lengths, levels, record sizes and the length
// bytes of the record's short strings) at 0, 1, just below, at and just above each boundary
// and at its maximum, each run through the fuzz entry and its checks in a process of its own:
// the file loads into a tree that saves and loads back unchanged, or is refused as damaged.
#include "FuzzEntryInChild.h"
#include "StructuralCases.h"
#include "tree/TreeViewEx.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace qib::structuralcases;
using qib::test::runFuzzEntryInChild;

namespace {

constexpr int kRecordSize = 100;

struct SampleNode {
    std::string caption;
    int level;
    std::string only, exclude, tag; // short strings of the record
    std::vector<SampleNode> children;
};

void writeShortString(SampleWriter& w, const std::string& name, const std::string& text,
                      unsigned capacity) {
    w.field(name, text.size(), 1, {capacity});
    w.bytes += text;
    w.bytes.append(capacity - text.size(), '\0');
}

void writeNode(SampleWriter& w, const SampleNode& node, const std::string& path) {
    const std::string n = "node[" + path + "].";
    w.field(n + "captionLength", node.caption.size(), 4);
    w.bytes += node.caption;
    w.field(n + "level", static_cast<uint32_t>(node.level), 4);
    w.put(0, 4);          // image
    w.put(0xFFFFFFFF, 4); // state
    w.put(0, 4);          // selected image
    w.field(n + "dataSize", kRecordSize, 4);
    const size_t record = w.bytes.size();
    w.bytes += std::string{0, 0, 0, 1, 0}; // path only, new folder, default, inherit, no archive
    writeShortString(w, n + "record.onlyLength", node.only, 38);
    writeShortString(w, n + "record.excludeLength", node.exclude, 38);
    w.put(9, 1); // compression
    writeShortString(w, n + "record.tagLength", node.tag, 15);
    if (w.bytes.size() - record != kRecordSize)
        ADD_FAILURE() << "the record is " << w.bytes.size() - record << " bytes";
    w.field(n + "childCount", node.children.size(), 4);
    for (const SampleNode& child : node.children)
        writeNode(w, child, path + "/" + child.caption);
}

SampleWriter sampleSettingsFile() {
    const std::string guid = "{6F1C2A3B-0D4E-4F5A-8B9C-0A1B2C3D4E5F}";
    const std::vector<SampleNode> top = {
        {"/", 0, "", "", "", {{"home", 1, "", "", "", {{"anna", 2, guid, "", "00.zip", {}}}}}},
        {"Standardeinstellungen", 0, "", guid, "", {}},
    };
    SampleWriter w;
    w.field("topCount", top.size(), 4);
    for (const SampleNode& node : top)
        writeNode(w, node, node.caption);
    // Lengths and sizes reaching exactly to the end of the file.
    for (const Field& f : std::vector<Field>(w.fields))
        if (f.width == 4 && f.name.find("level") == std::string::npos)
            w.addBoundary(f.name, w.bytes.size() - f.offset - 4);
    return w;
}

TEST(SettingsFileStructuralTest, TheSampleLoadsWithAllItsNodes) {
    QByteArray bytes = QByteArray::fromStdString(sampleSettingsFile().bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    qib::FolderTree tree;
    qib::TTreeViewEx view(tree);
    ASSERT_TRUE(view.LoadTreeFromStream(&buffer));
    QList<QByteArray> captions;
    tree.alle_knoten([&](qib::FolderNode* node) { captions.append(node->Caption); });
    EXPECT_EQ(captions, (QList<QByteArray>{"/", "home", "anna", "Standardeinstellungen"}));
    EXPECT_EQ(buffer.pos(), bytes.size());
}

TEST(SettingsFileStructuralTest, EveryCountAndSizeAtItsEdgesLoadsSoundlyOrIsRefused) {
    const SampleWriter sample = sampleSettingsFile();
    ASSERT_EQ(runFuzzEntryInChild(sample.bytes), 0);
    const auto cases = structuralCases(sample.bytes, sample.fields);
    RecordProperty("cases", static_cast<int>(cases.size()));
    for (const StructuralCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runFuzzEntryInChild(c.bytes), 0);
    }
}

} // namespace
