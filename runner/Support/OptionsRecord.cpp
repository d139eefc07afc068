/*
 * Defines the single options record, starting with the header's default values.
 */
#include "runner/Support/OptionsRecord.h"

OptionsRecord g_Options;
