/* The smallest installer: a Windows program that does nothing. */
int main(void)
{
    return 0;
}
