#include "common/CallCharacters.h"

#include "common/KeyCodes.h"

namespace zq {

void CallCharacter(int& keyAscii)
{
    if (keyAscii == vk::Back)
        return;
    const bool printableAscii = keyAscii > ' ' && keyAscii < 0x7F;
    if (!printableAscii || keyAscii == '"' || keyAscii == '\'' || keyAscii == ',')
        keyAscii = 0;
}

QString callCharacters(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        int k = c.unicode();
        CallCharacter(k);
        // Backspace edits a typed call; as a character it is none.
        if (k != 0 && k != vk::Back)
            out += c;
    }
    return out;
}

} // namespace zq
