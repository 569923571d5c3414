/* Calls as a C program makes them, passing any number where the interface takes an enumeration:
 * C++ cannot pass a number that names no value of one without leaving its rules. */
#include "c_caller.h"

const char* SoundNameOfNumber(int number) {
    return zantor_sound_name((zantor_sound)number);
}

const char* FilterNameOfNumber(int number) {
    return zantor_filter_name((zantor_filter)number);
}
