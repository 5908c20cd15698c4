/*
 * Holds the single in-memory log and the check that frequency text matches a band. Slots are
 * created when written and are removed only by reset or emptyAbove.
 */
#include "logstore/ContactLog.h"

#include "common/BandFrequencyTable.h"
#include "common/Frequency.h"

namespace zq {

QString frequencyTextOnBand(const QString& frequencyText, const QString& band)
{
    if (frequencyText.isEmpty())
        return frequencyText;
    const std::optional<Hertz> hz = hertzFromMHzText(frequencyText);
    // Text that does not parse as MHz, or that falls in another band, gives an empty string. The
    // band comparison ignores case and surrounding white space.
    if (hz && bandForFrequency(singleMHz(*hz)).compare(band.trimmed(), Qt::CaseInsensitive) == 0)
        return frequencyText;
    return QString();
}

ContactLog& ContactLog::instance()
{
    static ContactLog log;
    return log;
}

void ContactLog::reset()
{
    // Leaves only the unused slot 0, so every other slot reads as empty again.
    slots_.assign(1, ContactRecord{});
    ContactCount = 0;
    LoadedContactCount = 0;
}

void ContactLog::emptyAbove(int n)
{
    const auto keep = static_cast<size_t>(n) + 1;
    if (slots_.size() > keep)
        slots_.resize(keep);
}

const ContactRecord& ContactLog::emptyRecord()
{
    static const ContactRecord empty;
    return empty;
}

} // namespace zq
