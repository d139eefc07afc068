#pragma once
// The parts of the file built-in family, registered by File_RegisterBuiltins in this order.

void FileBinary_RegisterBuiltins();
void FileText_RegisterBuiltins();
void FileLegacy_RegisterBuiltins();
void FileSystem_RegisterBuiltins();
void FileName_RegisterBuiltins();
void FileProgram_RegisterBuiltins();
void FileIni_RegisterBuiltins();

// Empty every slot; the files are dropped, not written.
void BinaryFiles_Init();
void TextFiles_Init();
void LegacyFile_Reset();
void FileSearch_Reset();
void FileIni_Reset();

// Runtime errors of the family: reported, and the game goes on.
void File_Error(const char* text);
