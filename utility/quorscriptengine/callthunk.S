/* uint32_t CallWords(const void* fn, const uint32_t* words, uint32_t count,
                      uint32_t callerPops, CallOutcome* outcome)   -- cdecl, i386 */
        .text
        .globl  _CallWords
        .def    _CallWords; .scl 2; .type 32; .endef
        .p2align 4
_CallWords:
        pushl   %ebp
        movl    %esp, %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        movl    16(%ebp), %ecx          /* room for the words, 16-byte aligned */
        leal    0(,%ecx,4), %edx
        movl    %esp, %eax
        subl    %edx, %eax
        andl    $-16, %eax              /* the stack pointer the words start at */
2:      subl    $4096, %esp             /* go down a page at a time, touching each, so */
        cmpl    %eax, %esp              /* that the stack's guard page grows it in turn */
        jbe     3f
        orl     $0, (%esp)
        jmp     2b
3:      movl    %eax, %esp
        orl     $0, (%esp)
        movl    %esp, %edi              /* copy words[0..count) upwards: words[0] on top */
        movl    12(%ebp), %esi
        cld
        rep movsl
        movl    %esp, %edi              /* the stack pointer at the call */
        call    *8(%ebp)
        movl    %eax, %ebx              /* the result */
        movl    16(%ebp), %ecx          /* where the convention leaves the stack */
        leal    (%edi,%ecx,4), %edx     /* stdcall: the callee removed the words */
        cmpl    $0, 20(%ebp)
        je      1f
        movl    %edi, %edx              /* cdecl: the words are still there */
1:      xorl    %esi, %esi
        cmpl    %edx, %esp
        setne   %al
        movzbl  %al, %esi
        leal    -12(%ebp), %esp         /* restore from the frame whatever the callee did */
        call    *__imp__GetLastError@0
        movl    24(%ebp), %edx
        movl    %eax, 0(%edx)
        movl    %esi, 4(%edx)
        movl    %ebx, %eax
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        ret
