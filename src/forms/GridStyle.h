#pragma once

#include <QColor>
#include <QFont>
#include <optional>

// A cell style: background, text colour and font, each only when assigned. Styles merge: the
// values a later style assigns replace the earlier ones, the others stay.
class TGridStyle
{
public:
    TGridStyle() = default;
    TGridStyle(std::optional<QColor> color, std::optional<QColor> textColor = std::nullopt,
               std::optional<QFont> font = std::nullopt)
        : m_color(std::move(color)), m_textColor(std::move(textColor)), m_font(std::move(font))
    {
    }

    const std::optional<QColor>& Color() const { return m_color; }
    void SetColor(const std::optional<QColor>& v) { m_color = v; }
    const std::optional<QColor>& TextColor() const { return m_textColor; }
    void SetTextColor(const std::optional<QColor>& v) { m_textColor = v; }
    const std::optional<QFont>& Font() const { return m_font; }
    void SetFont(const std::optional<QFont>& v) { m_font = v; }

    bool Vazio() const { return !m_color && !m_textColor && !m_font; }

    // This style with the values of other laid over it.
    TGridStyle Mesclado(const TGridStyle& other) const
    {
        TGridStyle r = *this;
        if (other.m_color)
            r.m_color = other.m_color;
        if (other.m_textColor)
            r.m_textColor = other.m_textColor;
        if (other.m_font)
            r.m_font = other.m_font;
        return r;
    }

    bool operator==(const TGridStyle&) const = default;

private:
    std::optional<QColor> m_color;
    std::optional<QColor> m_textColor;
    std::optional<QFont> m_font;
};
