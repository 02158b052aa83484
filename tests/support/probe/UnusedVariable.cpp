// A warning the desk's build must refuse: compiled with the flags of the desk's own libraries.
int probe()
{
    int unused = 0;
    return 0;
}
