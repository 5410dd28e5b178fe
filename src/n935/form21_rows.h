#pragma once
// The rows of Form21's tabs as the set command writes them and the replies fill them: tick, tag and inputs.
#include <QList>
#include <QStringList>

#include <initializer_list>

namespace form21_rows {

// A row of tab 0 or tab 1: its tick, its tag and the inputs its value comes from.
struct SetRow {
    int tick;
    quint8 tag;
    QStringList inputs;
};

inline QStringList names(std::initializer_list<const char*> list)
{
    QStringList n;
    for (const char* name : list)
        n << QString::fromLatin1(name);
    return n;
}

// Rows in the order their items go out.
inline const QList<SetRow>& tab_rows(int button)
{
    static const QList<SetRow> tab0 = {
        {0, 0x0C, names({"Combo1(0)"})},
        {1, 0x0B, names({"Combo2(0)", "Combo3(0)", "Combo5(0)", "Combo4(0)"})},
        {2, 0x0D, names({"Text1(0)", "Text2(0)", "Text3(0)", "Text4(0)"})},
        {3, 0x0E, names({"Text5(0)"})},
        {4, 0x0F, names({"Text6(0)"})},
        {9, 0x12, names({"Text12(0)"})},
        {12, 0x2F, names({"Text11(0)"})},
        {13, 0x30, names({"Combo6(0)"})},
        {14, 0x32, names({"Combo7(0)"})},
    };
    static const QList<SetRow> tab1 = {
        {21, 0x02, names({"Text1(1)"})},
        {20, 0x03, names({"Text2(1)"})},
        {19, 0x04, names({"Text3(1)"})},
        {18, 0x05, names({"Text4(1)", "Text4(2)", "Text4(3)", "Text4(4)"})},
        {17, 0x06, names({"Text5(1)"})},
        {16, 0x07, names({"Text6(1)"})},
        {15, 0x08, names({"Text7(1)"})},
        {11, 0x10, names({"Text8(1)"})},
        {23, 0x1E, names({"Combo9(1)"})},
        {24, 0x1D, names({"Text16"})},
        {25, 0x20, names({"Combo5(1)"})},
        {26, 0x21, names({"Combo6(1)"})},
        {27, 0x31, names({"Combo1(1)"})},
        {28, 0x33, names({"Combo2(1)"})},
        {29, 0x35, names({"Text9(1)"})},
        {30, 0x25, names({"Text21"})},
        {31, 0x22, names({"Combo11"})},
        {32, 0x23, names({"Text22(0)", "Text22(1)", "Text22(2)", "Text22(3)"})},
        {33, 0x24, names({"Text23"})},
        {34, 0x50, names({"Text24"})},
        {35, 0x16, names({"Text25"})},
        {36, 0x27, names({"Combo12"})},
        {37, 0x1F, names({"Text26"})},
        {38, 0x26, names({"Text27"})},
    };
    return button == 1 ? tab0 : tab1;
}

// A group of tab 2: the type or prompt item, and the length and content items that follow it for one item.
struct SetGroup {
    int tick;
    quint8 tag;
    const char* list;
    const char* follows_for;  // the list text that carries length and content
    quint8 length_tag;
    int length_per_byte;  // the heartbeat's length counts the characters of the content, three per byte
    quint8 content_tag;
    const char* content;
    const char* length_box;  // hidden; only the replies write the received length there
    int content_max;         // the content box's maximum length (0: none)
};

inline const SetGroup tab2_groups[] = {
    {45, 0x13, "Combo10(1)", "自定义", 0x14, 1, 0x15, "Text11(1)", "Text10", 96},
    {46, 0x17, "Combo7(1)", "自定义", 0x18, 3, 0x19, "Text13", "Text12(1)", 96},
    {47, 0x1B, "Combo8(1)", "自定义", 0x1A, 1, 0x1C, "Text15", "Text14", 96},
    {44, 0x28, "Combo4(1)", "启用", 0x29, 1, 0x2A, "Text18", "Text17", 0},
    {41, 0x2B, "Combo3(1)", "启用", 0x2C, 1, 0x2D, "Text20", "Text19", 30},
};

}  // namespace form21_rows
