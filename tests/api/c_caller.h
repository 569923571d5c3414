/* Calls as a C program makes them (c_caller.c). */
#ifndef ZANTOR_TESTS_C_CALLER_H
#define ZANTOR_TESTS_C_CALLER_H

#include "zantor/zantor.h"

#ifdef __cplusplus
extern "C" {
#endif

/* zantor_sound_name and zantor_filter_name of whatever number. */
const char* SoundNameOfNumber(int number);
const char* FilterNameOfNumber(int number);

#ifdef __cplusplus
}
#endif

#endif
