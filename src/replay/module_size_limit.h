/* The largest module the front ends read, in plain C so that the GStreamer element shares it.
 * Ten sample slots of at most 128 KiB and the tables around them stay far below it: a larger
 * input is no module, and one that never ends must not fill the memory. */
#ifndef ZANTOR_REPLAY_MODULE_SIZE_LIMIT_H
#define ZANTOR_REPLAY_MODULE_SIZE_LIMIT_H

#define ZANTOR_MODULE_SIZE_LIMIT (16u * 1024u * 1024u)
/* The limit as messages name it. */
#define ZANTOR_MODULE_SIZE_LIMIT_TEXT "16 MiB"

#endif
