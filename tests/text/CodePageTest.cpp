// 8-bit text that declares no code page: real titles in Russian, Ukrainian
// and Belarusian as a Windows tagger writes them (code page 1251), and in
// Western languages as Latin-1, each read back as it was written.
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

#include "text/CodePage.h"

namespace {

// UTF-8 text in the 8-bit code page `to` ("CP1251", "ISO-8859-1"), as a tagger stores it.
std::string Encode(const char* to, const std::string& utf8) {
    iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string in = utf8, out(utf8.size() * 2 + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const std::size_t rc = iconv(cd, &ip, &inLeft, &op, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

TEST(CodePage, RealTitlesReadInTheCodePageTheyWereWrittenIn) {
    const char* cyrillic[] = {
        // Russian
        "Кино - Группа крови",
        "ДДТ - Что такое осень",
        "Земфира - Искала",
        "Я",
        "Ты",
        "Би-2",
        "Сплин - Выхода нет",
        "Пётр Ильич Чайковский - Щелкунчик",
        "Ария - Беспечный ангел",
        "t.A.T.u. - Я сошла с ума",
        "Ляпис Трубецкой feat. Brutto - Воины света",
        "Любэ - Ёлки",
        "Мумий Тролль - Владивосток 2000",
        "Машина времени",
        "DJ Smash - Moscow Never Sleeps (Москва)",
        // Ukrainian
        "Океан Ельзи - Обійми",
        "Ой, у лузі червона калина",
        "Бумбокс - Вахтерам",
        "Їжачок",
        "Скрябін - Мовчати",
        "Ґуцульський танець",
        "Kalush Orchestra - Стефанія",
        "Єдина",
        // Belarusian
        "Купалінка",
        "Ляпис Трубецкой - Ў",
        "Ўсход сонца",
        "N.R.M. - Тры чарапахі",
        "Песняры - Александрына",
    };
    const char* western[] = {
        // French
        "Café del Mar",
        "Édith Piaf - Non, je ne regrette rien",
        "Déjà vu",
        "Où es-tu",
        "Zaz - Je veux",
        "Stromae - Alors on danse",
        "Françoise Hardy - Tous les garçons et les filles",
        "À bientôt",
        // German
        "Die Ärzte - Schrei nach Liebe",
        "Motörhead",
        "Für Elise",
        "Rammstein - Du hast",
        "Herbert Grönemeyer - Männer",
        "Straße",
        "Nena - 99 Luftballons",
        "Über den Wolken",
        // Spanish
        "Señor",
        "Mañana",
        "Niño",
        "¿Dónde estás?",
        "¡Ay, qué pena!",
        "Maná - Oye mi amor",
        "Corazón Español",
        // Icelandic
        "Björk Guðmundsdóttir",
        "Sigur Rós - Hoppípolla",
        "Ágætis byrjun",
        "Þú ert jörðin",
        "Ég á líf",
        "Of Monsters and Men - Dirty Paws",
        "Jóhann Jóhannsson - Þrjú",
        // Swedish
        "Håkan Hellström - Känn ingen sorg för mig Göteborg",
        "Kent - Vinternoll2",
        "Säg att du älskar mig",
        "Öppna landskap",
        "Ted Gärdestad - Sol, vind och vatten",
        "ABBA - Dancing Queen",
    };
    for (const char* title : cyrillic) {
        SCOPED_TRACE(title);
        const std::string bytes = Encode("CP1251", title);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(codepage::LooksLikeCp1251(bytes));
        EXPECT_EQ(codepage::EightBitToUtf8(bytes), title);
    }
    for (const char* title : western) {
        SCOPED_TRACE(title);
        const std::string bytes = Encode("ISO-8859-1", title);
        ASSERT_FALSE(bytes.empty());
        EXPECT_FALSE(codepage::LooksLikeCp1251(bytes));
        EXPECT_EQ(codepage::EightBitToUtf8(bytes), title);
    }
}

TEST(CodePage, Latin1TakesWindowsPunctuationAndLeavesAsciiAlone) {
    EXPECT_EQ(codepage::Latin1ToUtf8("Caf\xE9"), "Café");
    EXPECT_EQ(codepage::Latin1ToUtf8("Don\x92t stop \x96 \x80 5"), "Don’t stop – € 5");
    EXPECT_EQ(codepage::Latin1ToUtf8("\x81"), "\xC2\x81");  // unassigned: kept as Latin-1 has it
    EXPECT_EQ(codepage::EightBitToUtf8("Plain ASCII 123"), "Plain ASCII 123");
    EXPECT_EQ(codepage::EightBitToUtf8(""), "");
    // The same punctuation in a Russian title reads as 1251 has it.
    EXPECT_EQ(codepage::EightBitToUtf8(Encode("CP1251", "«Песня» – Весна")), "«Песня» – Весна");
}

TEST(CodePage, Cp1251AndUtf8) {
    using namespace codepage;
    // Every letter of the Russian alphabet, both cases, and Ё ё.
    std::string bytes;
    for (int b = 0xC0; b <= 0xFF; ++b) bytes += static_cast<char>(b);
    bytes += "\xA8\xB8\xB9";
    EXPECT_EQ(Cp1251ToUtf8(bytes), "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё№");
    EXPECT_EQ(Cp1251ToUtf8("plain"), "plain");
    EXPECT_TRUE(IsWellFormedUtf8("Привет"));
    EXPECT_FALSE(IsWellFormedUtf8("\xCF\xF0\xE8"));  // "При" in 1251
    EXPECT_FALSE(IsWellFormedUtf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(IsWellFormedUtf8("\xE0"));          // cut short
    EXPECT_EQ(TextToUtf8("\xCF\xF0\xE8"), "При");
    EXPECT_EQ(TextToUtf8("При"), "При");
}
