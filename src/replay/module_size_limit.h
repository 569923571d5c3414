/* The smallest and the largest module, in plain C so that the GStreamer element and the web
 * page's glue share them. The smallest is what the library opens: the header and the first row of
 * the sequence, which the start of replay reads. The largest is what the front ends read: ten
 * sample slots of at most 128 KiB and the tables around them stay far below it, so a larger input
 * is no module, and one that never ends must not fill the memory. */
#ifndef ZANTOR_REPLAY_MODULE_SIZE_LIMIT_H
#define ZANTOR_REPLAY_MODULE_SIZE_LIMIT_H

#define ZANTOR_MODULE_SMALLEST_SIZE 193
#define ZANTOR_MODULE_SIZE_LIMIT (16u * 1024u * 1024u)
/* The limit as messages name it. */
#define ZANTOR_MODULE_SIZE_LIMIT_TEXT "16 MiB"

#endif
