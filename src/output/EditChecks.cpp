/*
 * Checks for the fields of an edited contact, and a search of the log for contacts that match one;
 * free functions over the band table, the section table and sameText.
 */
#include "output/EditChecks.h"

#include "common/BandFrequencyTable.h"
#include "entry/EntryChecks.h"
#include "entry/TextCompare.h"
#include "logstore/SectionTable.h"

#include <algorithm>

namespace zq {

bool isEditBand(const QString& band)
{
    const BandRow* row = bandRow(band);
    return row && row->logWindow;
}

bool isEditMode(const QString& mode)
{
    return sameText(mode, QStringLiteral("CW")) || sameText(mode, QStringLiteral("PH"))
        || sameText(mode, QStringLiteral("DG"));
}

// Empty or unusable text fails; two characters pass only when the section table's indexOf is
// nonzero; any other length passes.
bool isEditSpc(const QString& spc)
{
    if (spc.isEmpty() || isUnusableExchange(spc))
        return false;
    if (spc.size() == 2)
        return SectionTable::instance().indexOf(spc) != 0;
    return true;
}

std::vector<int> editDuplicates(const ContactLog& log, int under, const EditDupeKey& key)
{
    std::vector<int> found;
    // Only the first ContactCount contacts are scanned, held within 0..Capacity, and contact
    // `under` is skipped; matches come back in log order.
    const int count = std::clamp(log.ContactCount, 0, ContactLog::Capacity);
    for (int j = 1; j <= count; ++j) {
        if (j == under)
            continue;
        const ContactRecord& r = log[j];
        // The call first: it differs for nearly every contact.
        if (sameText(r.LogCall, key.call) && sameText(r.LogBand, key.band)
            && sameText(r.LogMode, key.mode) && sameText(r.LogCounty, key.county)
            && (!key.withCountySent || sameText(r.LogCountySent, key.countySent)))
            found.push_back(j);
    }
    return found;
}

} // namespace zq
