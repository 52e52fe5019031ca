#pragma once
// The languages' tables, each in its own file; texts() picks one (texts.cpp).
#include "records/texts.h"

namespace vx::records {

extern const Texts CHINESE_TEXTS;
extern const Texts ENGLISH_TEXTS;

} // namespace vx::records
