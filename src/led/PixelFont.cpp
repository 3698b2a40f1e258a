#include "led/PixelFont.h"

#include "led/Grid.h"
#include "led/TextFold.h"

#include <QStringList>

#include <algorithm>

namespace {

/** One entry of the glyph table as written: the character and its seven rows of "0"/"1". */
struct GlyphSource
{
    char16_t character;
    const char *pattern;
};

constexpr GlyphSource kGlyphSource[] = {
    {u'0', "01110 10001 10011 10101 11001 10001 01110"},
    {u'1', "00100 01100 00100 00100 00100 00100 01110"},
    {u'2', "01110 10001 00001 00010 00100 01000 11111"},
    {u'3', "11110 00001 00001 01110 00001 00001 11110"},
    {u'4', "00010 00110 01010 10010 11111 00010 00010"},
    {u'5', "11111 10000 11110 00001 00001 10001 01110"},
    {u'6', "00110 01000 10000 11110 10001 10001 01110"},
    {u'7', "11111 00001 00010 00100 01000 01000 01000"},
    {u'8', "01110 10001 10001 01110 10001 10001 01110"},
    {u'9', "01110 10001 10001 01111 00001 00010 01100"},
    {u'A', "01110 10001 10001 11111 10001 10001 10001"},
    {u'B', "11110 10001 10001 11110 10001 10001 11110"},
    {u'C', "01110 10001 10000 10000 10000 10001 01110"},
    {u'D', "11110 10001 10001 10001 10001 10001 11110"},
    {u'E', "11111 10000 10000 11110 10000 10000 11111"},
    {u'F', "11111 10000 10000 11110 10000 10000 10000"},
    {u'G', "01110 10001 10000 10111 10001 10001 01111"},
    {u'H', "10001 10001 10001 11111 10001 10001 10001"},
    {u'I', "01110 00100 00100 00100 00100 00100 01110"},
    {u'J', "00111 00010 00010 00010 00010 10010 01100"},
    {u'K', "10001 10010 10100 11000 10100 10010 10001"},
    {u'L', "10000 10000 10000 10000 10000 10000 11111"},
    {u'M', "10001 11011 10101 10101 10001 10001 10001"},
    {u'N', "10001 11001 10101 10011 10001 10001 10001"},
    {u'O', "01110 10001 10001 10001 10001 10001 01110"},
    {u'P', "11110 10001 10001 11110 10000 10000 10000"},
    {u'Q', "01110 10001 10001 10001 10101 10010 01101"},
    {u'R', "11110 10001 10001 11110 10100 10010 10001"},
    {u'S', "01111 10000 10000 01110 00001 00001 11110"},
    {u'T', "11111 00100 00100 00100 00100 00100 00100"},
    {u'U', "10001 10001 10001 10001 10001 10001 01110"},
    {u'V', "10001 10001 10001 10001 10001 01010 00100"},
    {u'W', "10001 10001 10001 10101 10101 11011 10001"},
    {u'X', "10001 10001 01010 00100 01010 10001 10001"},
    {u'Y', "10001 10001 01010 00100 00100 00100 00100"},
    {u'Z', "11111 00001 00010 00100 01000 10000 11111"},
    {u'.', "00 00 00 00 00 11 11"},
    {u',', "00 00 00 00 00 01 10"},
    {u':', "00 11 11 00 11 11 00"},
    {u' ', "000 000 000 000 000 000 000"},
    {u'%', "11001 11010 00010 00100 01000 01011 10011"},
    {u'-', "00000 00000 00000 11111 00000 00000 00000"},
    {u'+', "00000 00100 00100 11111 00100 00100 00000"},
    {u'/', "00001 00010 00010 00100 01000 01000 10000"},
    {u'&', "01100 10010 10100 01000 10101 10010 01101"},
    {u'\u00B0', "01100 10010 10010 01100 00000 00000 00000"},
    {u'\u25B2', "00100 00100 01110 01110 11111 11111 00000"},
    {u'\u25BC', "00000 11111 11111 01110 01110 00100 00100"},
    {u'$', "00100 01111 10100 01110 00101 11110 00100"},
    {u'\u20AC', "00110 01001 11100 01000 11100 01001 00110"},
    {u'^', "00100 01010 10001 00000 00000 00000 00000"},
    {u'=', "00000 00000 11111 00000 11111 00000 00000"},
    {u'(', "00010 00100 01000 01000 01000 00100 00010"},
    {u')', "01000 00100 00010 00010 00010 00100 01000"},
    {u'?', "01110 10001 00001 00110 00100 00000 00100"},
    {u'\'', "1 1 1 0 0 0 0"},
    {u'"', "101 101 101 000 000 000 000"},
    {u'!', "1 1 1 1 1 0 1"},
    {u';', "00 11 11 00 00 01 10"},
};

PixelFont::Glyph parse(const char *pattern)
{
    PixelFont::Glyph glyph;
    const QStringList rows = QString::fromLatin1(pattern).split(u' ');
    glyph.width = static_cast<int>(rows.value(0).size());
    for (qsizetype r = 0; r < rows.size() && r < 7; ++r) {
        const QString &row = rows[r];
        for (qsizetype c = 0; c < row.size() && c < 8; ++c)
            glyph.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = row[c] == u'1';
    }
    return glyph;
}

// Direct index for the glyphs looked up on every character: ASCII by code, the four others
// by a short search. Built together with the map, so both describe the same table.
struct GlyphIndex
{
    QHash<QChar, PixelFont::Glyph> map;
    std::array<const PixelFont::Glyph *, 128> ascii{};
    const PixelFont::Glyph *question = nullptr;

    GlyphIndex()
    {
        for (const auto &entry : kGlyphSource)
            map.insert(QChar(entry.character), parse(entry.pattern));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.key().unicode() < 128)
                ascii[it.key().unicode()] = &it.value();
        }
        question = ascii[u'?'];
    }
};

const GlyphIndex &glyphIndex()
{
    static const GlyphIndex index; // thread-safe one-time construction
    return index;
}

} // namespace

PixelFont::PixelFont(bool bold)
    : m_bold(bold)
{}

const QHash<QChar, PixelFont::Glyph> &PixelFont::glyphs()
{
    return glyphIndex().map;
}

const PixelFont::Glyph *PixelFont::glyph(QStringView character)
{
    if (character.size() != 1)
        return nullptr;
    const GlyphIndex &index = glyphIndex();
    const char16_t c = character.front().unicode();
    if (c < 128)
        return index.ascii[c];
    const auto it = index.map.constFind(QChar(c));
    return it == index.map.cend() ? nullptr : &it.value();
}

int PixelFont::width(const QString &text, bool) const
{
    const GlyphIndex &index = glyphIndex();
    int total = 0;
    TextFold::forEachGrapheme(TextFold::foldUpper(text), [&](QStringView character) {
        const Glyph *g = glyph(character);
        total += advance(g ? *g : *index.question);
    });
    return std::max(total - 1, 0);
}

void PixelFont::draw(Grid &grid, const QString &text, int x, int y, Kind kind, bool) const
{
    const GlyphIndex &index = glyphIndex();
    std::int64_t pen = x;
    TextFold::forEachGrapheme(TextFold::foldUpper(text), [&](QStringView character) {
        const Glyph *found = glyph(character);
        const Glyph &g = found ? *found : *index.question;
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < g.width; ++c) {
                if (!g.lit(r, c))
                    continue;
                grid.set(pen + c, y + r, kind);
                if (m_bold)
                    grid.set(pen + c + 1, y + r, kind);
            }
        }
        pen += advance(g);
    });
}
