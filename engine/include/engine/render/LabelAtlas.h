#pragma once
// Text drawn from a character atlas: a picture of equal cells, row by row, holding the
// characters from startChar on (digits for clocks and counters).
#include <string>

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class LabelAtlas : public Node {
public:
    // Null (and a log line) when the atlas image is missing or the cell size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int nItemWidth, int nItemHeight, int nStartChar);

    ~LabelAtlas() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_strText; }
    // For atlases whose cells are not in character-code order ("0123456789+-"): cell n
    // holds the n-th character of order. Empty goes back to counting from startChar.
    void setCharacterOrder(const std::string& order) { changeDrawn(m_strCharacterOrder, order); }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    LabelAtlas() = default;

private:
    bool init(const std::string& text, const std::string& charMapFile, int nItemWidth,
              int nItemHeight, int nStartChar);

    int cellOf(unsigned char c) const;

    std::string m_strText;
    std::string m_strCharacterOrder;
    RefPtr<Texture2D> m_pTexture;
    int m_nItemWidth = 0;
    int m_nItemHeight = 0;
    int m_nStartChar = 0;

    template <typename T, typename... Args>
    friend T* createAutoreleased(Args&&... args);
};

} // namespace engine
