// The byte layout of the save file's header and profile blocks:
// little-endian 32-bit integers and single bytes at fixed offsets, padding zero.
#pragma once

#include "record.h"

void encodeGameSetting(const record::gameSetting& setting, irr::u8 (&bytes)[record::kHeaderSize]);
void decodeGameSetting(const irr::u8 (&bytes)[record::kHeaderSize], record::gameSetting& setting);

void encodeUserSetting(const record::userSetting& setting, irr::u8 (&bytes)[record::kBlockSize]);
void decodeUserSetting(const irr::u8 (&bytes)[record::kBlockSize], record::userSetting& setting);
