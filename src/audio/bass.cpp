// Placeholder until the FFmpeg/SDL2 library lands: every call fails quietly.
#include "audio/bass.h"

BOOL BASS_Free() { return 1; }
BOOL BASS_Init(int, DWORD, DWORD, void*, const void*) { return 0; }
HSTREAM BASS_StreamCreateFile(BOOL, const char*, QWORD, QWORD, DWORD) { return 0; }
HSTREAM BASS_StreamCreateURL(const char*, DWORD, DWORD, void*, void*) { return 0; }
BOOL BASS_ChannelGetInfo(DWORD, BASS_CHANNELINFO*) { return 0; }
BOOL BASS_ChannelPlay(DWORD, BOOL) { return 0; }
BOOL BASS_ChannelPause(DWORD) { return 0; }
BOOL BASS_ChannelStop(DWORD) { return 0; }
BOOL BASS_StreamFree(HSTREAM) { return 0; }
BOOL BASS_ChannelSetAttribute(DWORD, DWORD, float) { return 0; }
BOOL BASS_ChannelGetAttribute(DWORD, DWORD, float*) { return 0; }
QWORD BASS_ChannelSeconds2Bytes(DWORD, double) { return BASS_ERROR_VALUE; }
BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD) { return 0; }
QWORD BASS_ChannelGetLength(DWORD, DWORD) { return BASS_ERROR_VALUE; }
QWORD BASS_ChannelGetPosition(DWORD, DWORD) { return BASS_ERROR_VALUE; }
double BASS_ChannelBytes2Seconds(DWORD, QWORD) { return -1; }
QWORD BASS_StreamGetFilePosition(HSTREAM, DWORD) { return BASS_ERROR_VALUE; }
DWORD BASS_ChannelIsActive(DWORD) { return BASS_ACTIVE_STOPPED; }
DWORD BASS_ChannelGetData(DWORD, void*, DWORD) { return 0xFFFFFFFFu; }
const char* TAGS_Read(DWORD, const char*) { return ""; }
