// termios2 lives in the kernel headers, which clash with <termios.h>; keep it in its own file.
#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

int pty_read_line(int fd, int* rate, int* bits, char* parity, int* stop)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return -1;
    *rate = static_cast<int>(t.c_ospeed);
    switch (t.c_cflag & CSIZE) {
    case CS5: *bits = 5; break;
    case CS6: *bits = 6; break;
    case CS7: *bits = 7; break;
    default: *bits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        *parity = 'N';
    else if (t.c_cflag & CMSPAR)
        *parity = (t.c_cflag & PARODD) ? 'M' : 'S';
    else
        *parity = (t.c_cflag & PARODD) ? 'O' : 'E';
    *stop = (t.c_cflag & CSTOPB) ? 2 : 1;
    return 0;
}
