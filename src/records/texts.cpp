#include "records/texts.h"

#include "records/texts_tables.h"

namespace vx::records {

const Texts& texts(Language language)
{
    switch (language) {
    case Language::Chinese:
        return CHINESE_TEXTS;
    case Language::English:
        return ENGLISH_TEXTS;
    }
    return ENGLISH_TEXTS; // not reached: every language is listed above
}

} // namespace vx::records
