// Everything needed to describe and write a game data file: the writer and
// every typed chunk builder. Include the single headers where compile time
// matters.
#pragma once

#include "tools/datafile/BrokenFile.h"
#include "tools/datafile/CodeChunks.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/HeaderChunk.h"
#include "tools/datafile/ObjectChunk.h"
#include "tools/datafile/OptionsChunk.h"
#include "tools/datafile/PathChunk.h"
#include "tools/datafile/ShaderChunk.h"
#include "tools/datafile/RoomChunk.h"
#include "tools/datafile/ScriptChunks.h"
#include "tools/datafile/SoundChunks.h"
#include "tools/datafile/SpriteChunk.h"
#include "tools/datafile/TimelineChunk.h"
