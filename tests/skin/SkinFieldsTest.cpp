#include <gtest/gtest.h>

#include "base/AppError.h"
#include "skin/SkinFields.h"

using namespace SkinFields;

TEST(SkinFields, FieldListIsAlwaysTenFields) {
    struct Case {
        const char* value;
        QStringList expected;
    } cases[] = {
        {"BUTTON_PLAY,1,2,3,4", {"BUTTON_PLAY", "1", "2", "3", "4", "", "", "", "", ""}},
        {"a,b,c,d,e,f,g,h,i,j,k,l", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
        {"", {"", "", "", "", "", "", "", "", "", ""}},
        {" x , y ,", {" x ", " y ", "", "", "", "", "", "", "", ""}},
        {",,,,,,,,,last", {"", "", "", "", "", "", "", "", "", "last"}},
        {"1,2,3,4,5,6,7,8,9,10,", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const auto& c : cases) {
        const QStringList f = Split(QString::fromUtf8(c.value));
        EXPECT_EQ(f, c.expected) << c.value;
    }
}

TEST(SkinFields, NumberRules) {
    struct Case {
        const char* text;
        bool valid;
        std::int32_t value;
    } cases[] = {
        {"255", true, 255},
        {"$FF", true, 255},
        {"0xFF", true, 255},
        {"0XfF", true, 255},
        {"xff", true, 255},
        {"Xff", true, 255},
        {" 12", true, 12},
        {"   -7", true, -7},
        {"+5", true, 5},
        {"-$10", true, -16},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"$7FFFFFFF", true, 2147483647},
        {"12 ", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"\t12", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"1a", false, 0},
        {"$FG", false, 0},
        {"- 5", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"1.5", false, 0},
        {"12,", false, 0},
    };
    for (const auto& c : cases) {
        std::int32_t v = 12345;
        const bool ok = TryNumber(QString::fromUtf8(c.text), v);
        EXPECT_EQ(ok, c.valid) << '"' << c.text << '"';
        if (ok && c.valid) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(SkinFields, BadNumberErrorNamesTheField) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "'' is not a valid integer value"},
        {"12 ", "'12 ' is not a valid integer value"},
        {"abc", "'abc' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            Number(QString::fromUtf8(c.text));
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(Number("$FF"), Number("255"));
}

TEST(SkinFields, ColourIsRedInTheLowByte) {
    EXPECT_EQ(Colour(255), QColor(255, 0, 0));
    EXPECT_EQ(Colour(65280), QColor(0, 255, 0));
    EXPECT_EQ(Colour(16711680), QColor(0, 0, 255));
    EXPECT_EQ(Colour(0x00336699), QColor(0x99, 0x66, 0x33));
}

TEST(SkinFields, StyleSelectsOneStyleOrKeeps) {
    QFont styled;
    styled.setItalic(true);
    styled.setUnderline(true);
    struct Case {
        int style;
        bool bold, italic, underline, strike;
    } cases[] = {
        {-1, false, true, true, false},  // kept
        {0, true, false, false, false},    {1, false, true, false, false},  {2, false, false, true, false},
        {3, false, false, false, true},    {4, false, false, false, false}, {5, false, false, false, false},
        {255, false, false, false, false},
    };
    for (const auto& c : cases) {
        QFont f = styled;
        ApplyStyle(f, c.style);
        EXPECT_EQ(f.bold(), c.bold) << c.style;
        EXPECT_EQ(f.italic(), c.italic) << c.style;
        EXPECT_EQ(f.underline(), c.underline) << c.style;
        EXPECT_EQ(f.strikeOut(), c.strike) << c.style;
    }
}

TEST(SkinFields, CollapsedSize) {
    struct Case {
        int w, h;
        QSize expected;
    } cases[] = {
        {0, 0, {0, 0}},
        {0, 100, {400, 100}},
        {200, 0, {200, 300}},
        {200, 100, {200, 100}},
    };
    for (const auto& c : cases) EXPECT_EQ(CollapsedSize(c.w, c.h, 400, 300), c.expected) << c.w << "," << c.h;
}
