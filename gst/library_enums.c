/* The enum types of the element's "sound" and "filter" properties, counted out of the library
 * when they are first asked for. */
#include "library_enums.h"

#include "zantor/zantor.h"

/* Registers an enum type whose values are 0 to count - 1, named as the library names them. GLib
 * keeps the values for the life of the type, which is the program's, so they are never freed
 * (the analyser, which cannot see that, is told so); the library's names are static. */
static GType register_library_enum(const gchar* type_name, size_t count,
                                   const char* (*name_of)(guint value)) {
    GEnumValue* values = g_new0(GEnumValue, count + 1); /* ends with a value of nulls */
    for (guint value = 0; value < count; ++value) {
        values[value].value = (gint)value;
        values[value].value_name = name_of(value);
        values[value].value_nick = name_of(value);
    }
    return g_enum_register_static(type_name, values); /* NOLINT(clang-analyzer-unix.Malloc) */
}

static const char* sound_name(guint value) {
    return zantor_sound_name((zantor_sound)value);
}

static const char* filter_name(guint value) {
    return zantor_filter_name((zantor_filter)value);
}

GType zantor_sound_enum_get_type(void) {
    static gsize type = 0;
    if (g_once_init_enter(&type)) {
        g_once_init_leave(&type,
                          register_library_enum("ZantorSound", zantor_sound_count(), sound_name));
    }
    return (GType)type;
}

GType zantor_filter_enum_get_type(void) {
    static gsize type = 0;
    if (g_once_init_enter(&type)) {
        g_once_init_leave(
            &type, register_library_enum("ZantorFilter", zantor_filter_count(), filter_name));
    }
    return (GType)type;
}
